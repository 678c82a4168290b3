/*
 * Reads typed fields out of one JSON record. Most readers go through one check that turns a field
 * of the wrong form into an absent one, so callers handle a single kind of failure. With a fault
 * list attached, wrong forms and missing required fields are also reported under their path, and
 * the integer readers become stricter. An attached follower (after_) is told what the lookups
 * found.
 */
#include "core/RecordFields.h"

using nlohmann::json;

const json* RecordFields::field(const char* key) const {
  // Without a record every field is absent. A record that is not an object ends the same way,
  // because find then returns end().
  if (!record_) return nullptr;
  auto it = record_->find(key);
  return it == record_->end() ? nullptr : &*it;
}

// `is` is the json predicate the value must satisfy, and `form` the wording for the fault. A field
// yields at most one fault: a wrong form is not also called missing, even when required. The
// follower gets the value after the check, so null stands for both absent and wrong.
const json* RecordFields::formed(const char* key, bool (json::*is)() const noexcept, const char* form, Need need,
                                 bool told) const {
  const json* value = field(key);
  if (value && !(value->*is)()) {
    if (faults_) fault(key, std::string("must be ") + form + ", not " + formOf(*value));
    value = nullptr;
  } else if (!value && need == Need::Required && faults_) {
    fault(key, std::string("is missing (must be ") + form + ")");
  }
  if (told && after_) after_->field(key, value);
  return value;
}

std::string RecordFields::pathOf(const std::string& key) const {
  // No path gives an empty text, while an empty path means the top record: "price" stays "price"
  // there and becomes "shop.price" under "shop".
  if (!path_) return "";
  return path_->empty() ? key : *path_ + "." + key;
}

void RecordFields::report(const std::string& path, std::string message) const {
  if (faults_) faults_->push_back({path, std::move(message)});
}

RecordFields RecordFields::inner(const char* key, const json& record, const std::string& path) const {
  // Without a fault list the inner reader gets neither path nor follower.
  if (!faults_) return RecordFields(record);
  return RecordFields(record, path, *faults_, after_ ? after_->inner(key, path) : nullptr);
}

void RecordFields::unnamed(const char* key, const std::string& written, const std::set<std::string>& names) const {
  fault(key, "\"" + written + "\" is not one of (" + wordList(names) + ")");
}

std::optional<std::string> RecordFields::text(const char* key, Need need, const char* form) const {
  const json* value = formed(key, &json::is_string, form, need);
  return value ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

std::optional<double> RecordFields::number(const char* key, Need need) const {
  const json* value = formed(key, &json::is_number, "a number", need);
  return value ? std::optional<double>(value->get<double>()) : std::nullopt;
}

std::optional<double> RecordFields::wholeNumber(const char* key, Need need) const {
  // Without a fault list 2.5 is accepted as it is; with one, only a JSON integer passes, so even
  // 2.0 is reported and dropped.
  if (!faults_) return number(key, need);
  const json* value = formed(key, &json::is_number_integer, "an integer", need);
  return value ? std::optional<double>(value->get<double>()) : std::nullopt;
}

std::optional<int> RecordFields::whole(const char* key, Need need) const {
  // The lenient branch skips the form check and the follower; any number is taken and its fraction
  // cut, 2.7 giving 2.
  const json* value = faults_ ? formed(key, &json::is_number_integer, "an integer", need) : field(key);
  return value && value->is_number() ? std::optional<int>(value->get<int>()) : std::nullopt;
}

std::optional<bool> RecordFields::flag(const char* key, Need need) const {
  const json* value = formed(key, &json::is_boolean, "true or false", need);
  return value ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

// The pointer leads into the record itself, so it is good only while the record lives and is not
// changed.
const json* RecordFields::list(const char* key, Need need) const {
  return formed(key, &json::is_array, "an array", need);
}

const json* RecordFields::object(const char* key, Need need) const {
  return formed(key, &json::is_object, "an object", need);
}

// Takes any form, JSON null included, and reports no fault; a null pointer means the key is
// absent.
const json* RecordFields::value(const char* key) const {
  const json* found = field(key);
  if (after_) after_->field(key, found);
  return found;
}

std::string RecordFields::formOf(const json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  if (value.is_string()) return "a text";
  // Integers are tested first because is_number is true for them too.
  if (value.is_number_integer()) return "the integer " + value.dump();
  if (value.is_number()) return "the number " + value.dump();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  return "null";
}

std::string RecordFields::wordList(const std::set<std::string>& words) {
  std::string out;
  // The set is sorted, so the words come out in the same order each time.
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}
