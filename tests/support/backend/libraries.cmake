# The test backend serves HTTP with cpp-httplib and signs its tokens with the crypto module.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_support_${area} PUBLIC PkgConfig::CPPHTTPLIB qb_crypto qb_json)
