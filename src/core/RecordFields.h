#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EnumNames.h"

// What reading a record found wrong with one of its values: the key path of
// the value ("Effects.burn.duration") and what is wrong with it.
struct FieldFault {
  std::string path;
  std::string message;
};

// The fields of one record of the data file, each read in its form. A field
// that is absent, or not of its form, reads as none: the game reads what it
// can. Given a list of faults, the reading also reports there, under the
// record's path, each field it cannot read (a required one that is absent,
// one not of its form, a name that names nothing): the data checker runs the
// same readings to tell what is wrong with the file.
class RecordFields {
 public:
  enum class Need { Optional, Required };

  // Called after each field is read, with the value when it was read in its
  // form (null when it was absent or not of its form): the checker's further
  // rules for the field, in the order the record is read.
  class AfterRead {
   public:
    virtual void field(const char* key, const nlohmann::json* value) = 0;
    // The rules for the fields of a record nested under `key` (a record, or
    // an entry of a list) whose key path is `path`; none by default.
    virtual AfterRead* inner(const char* key, const std::string& path) {
      (void)key;
      (void)path;
      return nullptr;
    }

   protected:
    ~AfterRead() = default;
  };

  // Anything that is not an object is a record without fields.
  explicit RecordFields(const nlohmann::json& record) : record_(record.is_object() ? &record : nullptr) {}
  // A record read for its faults: `path` is the record's key path.
  RecordFields(const nlohmann::json& record, const std::string& path, std::vector<FieldFault>& faults,
               AfterRead* after = nullptr)
      : record_(record.is_object() ? &record : nullptr), path_(&path), faults_(&faults), after_(after) {}

  // `form` is how a report names the form: "a projectile name (a text)".
  std::optional<std::string> text(const char* key, Need need = Need::Optional, const char* form = "a text") const;
  std::optional<double> number(const char* key, Need need = Need::Optional) const;
  // A number that must be written whole: one with a fraction is reported (and then reads as none).
  std::optional<double> wholeNumber(const char* key, Need need = Need::Optional) const;
  // A number, as a whole one (the fraction cut); it must be written whole.
  std::optional<int> whole(const char* key, Need need = Need::Optional) const;
  std::optional<bool> flag(const char* key, Need need = Need::Optional) const;
  // The list, or null.
  const nlohmann::json* list(const char* key, Need need = Need::Optional) const;
  // The object, or null.
  const nlohmann::json* object(const char* key, Need need = Need::Optional) const;
  // The value in any form, or null when absent.
  const nlohmann::json* value(const char* key) const;
  // The value in any form, or null, neither reported nor told to the rules:
  // a look at a field that another reading reports.
  const nlohmann::json* peek(const char* key) const { return field(key); }
  bool has(const char* key) const { return field(key) != nullptr; }

  // The fields of `record`, nested under `key` at the key path `path` (which
  // must outlive them): reported where these are, with the rules the rules
  // here give for it.
  RecordFields inner(const char* key, const nlohmann::json& record, const std::string& path) const;
  // Each entry of the list under `key` that is an object, read by `read` from
  // its fields; an entry of another form is reported as not `what` ("an
  // effect entry (an object)").
  template <typename Read>
  void entries(const char* key, const nlohmann::json& list, const char* what, Read read) const {
    std::string path;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const nlohmann::json& entry = list[i];
      if (faults_) path = pathOf(key) + "[" + std::to_string(i) + "]";
      if (!entry.is_object()) {
        report(path, std::string("must be ") + what + ", not " + formOf(entry));
        continue;
      }
      read(inner(key, entry, path));
    }
  }

  // The key path of the field `key` ("" when nothing is reported).
  std::string pathOf(const std::string& key) const;
  // Reports `message` under the key path `path`, when the reading reports.
  void report(const std::string& path, std::string message) const;
  // The value of a named enum written there; none for a text that names none.
  // `written` takes the text, whatever it names.
  template <NamedEnum E>
  std::optional<E> named(const char* key, Need need = Need::Optional, std::string* written = nullptr) const {
    const nlohmann::json* value = formed(key, &nlohmann::json::is_string, "a text", need, false);
    if (value && written) *written = value->get_ref<const std::string&>();
    std::optional<E> out = value ? fromName<E>(value->get_ref<const std::string&>()) : std::nullopt;
    if (value && !out && faults_) unnamed(key, value->get_ref<const std::string&>(), writtenNames<E>());
    if (after_) after_->field(key, value);
    return out;
  }

  // How a value is written, for messages: "a text", "the integer 3", "null".
  static std::string formOf(const nlohmann::json& value);
  // The words in order, separated by commas.
  static std::string wordList(const std::set<std::string>& words);

  // Whether what cannot be read is reported (the data check), rather than only skipped (the game's load).
  bool reporting() const { return faults_ != nullptr; }

 private:
  template <NamedEnum E>
  static std::set<std::string> writtenNames() {
    std::set<std::string> names;
    for (const auto& [value, written] : EnumNames<E>::table) names.insert(written);
    return names;
  }

  const nlohmann::json* field(const char* key) const;
  // The field when it is of the form; reports it when it is not, or is required and absent.
  // `told` calls the after-read rule here.
  const nlohmann::json* formed(const char* key, bool (nlohmann::json::*is)() const noexcept, const char* form,
                               Need need, bool told = true) const;
  void fault(const char* key, std::string message) const { report(pathOf(key), std::move(message)); }
  void unnamed(const char* key, const std::string& written, const std::set<std::string>& names) const;

  const nlohmann::json* record_;
  const std::string* path_ = nullptr;
  std::vector<FieldFault>* faults_ = nullptr;
  AfterRead* after_ = nullptr;
};
