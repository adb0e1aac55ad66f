/*
 * Describes the scripts as data and checks request bodies against that data. A request's script
 * name goes through findScript() to an entry, and validateBody() walks that entry's fields;
 * RecordStore builds its columns from the same lists, so one edit to a list changes both what is
 * accepted and what is stored. The list is constant once built, so threads can read it without a
 * lock.
 */
#include "apps/devserver/Scripts.h"

#include <cctype>

namespace devserver {

namespace {

// The bodies the game builds for its two scripts.
const std::vector<Script> kScripts = {
        {"signup.js",
         "signup",
         {
                 {"userId", FieldKind::Text, true},
                 {"os", FieldKind::Text, true},
                 {"mps", FieldKind::NumberText, true},
                 {"point", FieldKind::NumberText, true},
                 {"language", FieldKind::Text, true},
                 {"game_type", FieldKind::NumberText, true},
                 {"name", FieldKind::Text, true},
                 {"comment", FieldKind::Text, true},
                 {"lgtime", FieldKind::Integer, true},
         },
         "userId"},
        {"log.js",
         "log",
         {
                 {"userId", FieldKind::Text, true},
                 {"name", FieldKind::Text, true},
                 {"os", FieldKind::Text, true},
                 {"game_type", FieldKind::NumberText, true},
                 {"kind", FieldKind::NumberText, true},
                 {"value", FieldKind::NumberText, true},
                 {"value_str", FieldKind::Text, true},
                 {"version", FieldKind::Text, true},
                 {"language", FieldKind::Text, true},
                 {"reset", FieldKind::NumberText, true},
                 {"play_time", FieldKind::NumberText, true},
                 {"login_count", FieldKind::NumberText, true},
                 {"movie_count", FieldKind::NumberText, true},
                 {"inste_count", FieldKind::NumberText, true},
                 {"lgtime", FieldKind::Integer, false},
         },
         nullptr},
};

// Accepts "12" and "-5" but not "+5", "1.5" or "". There is no limit on the number of digits, as
// the text is never converted.
bool isNumberText(const char* text, size_t length) {
    size_t i = 0;
    if (length > 0 && text[0] == '-') i = 1;
    // Catches both the empty text and a lone "-", where no digit is left to check.
    if (i == length) return false;
    for (; i < length; ++i) {
        // isdigit is undefined for negative values, which bytes above 127 are where char is
        // signed.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

const std::vector<Script>& allScripts() { return kScripts; }

const Script* findScript(const std::string& name) {
    for (const Script& script : kScripts) {
        if (name == script.name) return &script;
    }
    return nullptr;
}

// Reports only the first problem, in field-list order. Members that the script does not list are
// ignored.
std::string validateBody(const Script& script, const rapidjson::Value& body) {
    if (!body.IsObject()) return "the body is not a JSON object";
    for (const Field& field : script.fields) {
        auto member = body.FindMember(field.name);
        // A null counts as absent: it is refused for a required field and accepted for log.js's
        // "lgtime", which insert() then stores as NULL. An optional member that is present must
        // still have the right type.
        if (member == body.MemberEnd() || member->value.IsNull()) {
            if (field.required) return std::string("missing member \"") + field.name + "\"";
            continue;
        }
        const rapidjson::Value& value = member->value;
        switch (field.kind) {
            case FieldKind::Text:
                if (!value.IsString()) return std::string("member \"") + field.name + "\" must be a string";
                break;
            case FieldKind::NumberText:
                if (!value.IsString() || !isNumberText(value.GetString(), value.GetStringLength())) {
                    return std::string("member \"") + field.name + "\" must be a string of decimal digits";
                }
                break;
            case FieldKind::Integer:
                // A number written as 5.0 is refused, because RapidJSON parses it as a double.
                if (!value.IsInt64()) return std::string("member \"") + field.name + "\" must be an integer";
                break;
        }
    }
    return std::string();
}

}  // namespace devserver
