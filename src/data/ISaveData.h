// ISaveData: the contract of a save participant, and SaveRecord, the record a participant hands over.
#pragma once

#include <string>

namespace quorble {

// A record that writes its own JSON text (the save manager stores that text under the participant's name).
class SaveRecord {
public:
    virtual ~SaveRecord() = default;
    virtual std::string ToJsonText() const = 0;
    bool operator==(const SaveRecord&) const = default;
};

class ISaveData {
public:
    virtual ~ISaveData() = default;

    // The record to serialise; valid until the next change of the participant's record.
    virtual const SaveRecord& GetData() = 0;
    // The participant's text from its save file, "" when the file had none.
    virtual void SetData(const std::string& text) = 0;
    // Why `text`, as found in a save file, is not an intact record of this participant, "" when it is (it
    // reads whole, nothing in it refused). A file with a text that is not counts as damaged, and an intact
    // copy is used instead when there is one. May be asked several times before SetData.
    virtual std::string DamageOf(const std::string& text) {
        (void)text;
        return {};
    }
    // Every participant has had its SetData.
    virtual void OnAllDataLoaded() = 0;
    // Registers with the save manager.
    virtual void RegisterSaveData() = 0;
    // Called after each write of the participant's file, whatever the write gave.
    virtual void SaveToServer() = 0;
    // Whether the record changed since it was last serialised for a save.
    virtual bool DataChanged() const = 0;
    virtual void SetDataChanged(bool changed) = 0;
};

}  // namespace quorble
