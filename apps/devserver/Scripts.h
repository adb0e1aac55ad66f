#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace devserver {

// How a member of a script's JSON body must look. The game sends numbers as decimal
// text ("point":"1"), except the time stamp "lgtime", which is a JSON integer.
enum class FieldKind {
    Text,        // any string
    NumberText,  // a string of decimal digits, optionally signed
    Integer,     // a JSON integer
};

struct Field {
    const char* name;
    FieldKind kind;
    bool required;
};

// A server script: its name under /master/, the table its records go to, and the
// members its body carries (each becomes a column of that table).
struct Script {
    const char* name;
    const char* table;
    std::vector<Field> fields;
    const char* uniqueField;  // a second record with the same value is a duplicate entry; may be null
};

// The scripts the dev server runs, or null for an unknown name.
const Script* findScript(const std::string& name);
const std::vector<Script>& allScripts();

// Checks a parsed body against the script's members; returns why it is refused, or
// an empty text when it is acceptable.
std::string validateBody(const Script& script, const rapidjson::Value& body);

}  // namespace devserver
