// Result values for operations that can fail on outside input: files, network, JSON.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/base/Assert.h"

namespace qb {

// The error side of a Result: a message for the log.
struct Error {
    std::string message;
};

// Either a value or an Error. Reading the value of a failed result is a programmer's mistake (asserted).
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)) {}

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }

    T& Value() & {
        QB_ASSERT(Ok(), "Result::Value on a failed result");
        return *value_;
    }
    const T& Value() const& {
        QB_ASSERT(Ok(), "Result::Value on a failed result");
        return *value_;
    }
    T&& Value() && {
        QB_ASSERT(Ok(), "Result::Value on a failed result");
        return std::move(*value_);
    }
    T ValueOr(T fallback) const { return Ok() ? *value_ : std::move(fallback); }
    const std::string& ErrorMessage() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

// A Result with no value: success, or an Error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error.message)) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorMessage() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

inline Result<void> Success() { return {}; }

}  // namespace qb
