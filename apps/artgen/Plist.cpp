/*
 * Builds a property list as an XML tree in memory and turns it into text on request. Values go
 * into the innermost open dictionary, the back of a stack whose bottom is the top-level one. Each
 * value is written as a key element followed by its sibling value element.
 */
#include "apps/artgen/Plist.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace artgen {

PlistWriter::PlistWriter() {
    doc_.InsertEndChild(doc_.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    doc_.InsertEndChild(doc_.NewUnknown(
            "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    tinyxml2::XMLElement* root = doc_.NewElement("plist");
    root->SetAttribute("version", "1.0");
    doc_.InsertEndChild(root);
    // The document owns the elements; the stack only borrows pointers to them.
    open_.push_back(root->InsertNewChildElement("dict"));
}

void PlistWriter::key(const std::string& name) { open_.back()->InsertNewChildElement("key")->SetText(name.c_str()); }

void PlistWriter::beginDict(const std::string& name) {
    // The key belongs to the parent, so it must be written before the new dictionary is pushed.
    key(name);
    open_.push_back(open_.back()->InsertNewChildElement("dict"));
}

void PlistWriter::endDict() {
    // The top-level dictionary stays open, so back() is valid even after a surplus call.
    if (open_.size() > 1) open_.pop_back();
}

void PlistWriter::string(const std::string& name, const std::string& value) {
    key(name);
    open_.back()->InsertNewChildElement("string")->SetText(value.c_str());
}

void PlistWriter::integer(const std::string& name, long long value) {
    key(name);
    open_.back()->InsertNewChildElement("integer")->SetText(std::to_string(value).c_str());
}

void PlistWriter::real(const std::string& name, double value) {
    key(name);
    char buf[64];
    // Keeps six significant digits: 1234567 becomes 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", value);
    open_.back()->InsertNewChildElement("real")->SetText(buf);
}

void PlistWriter::boolean(const std::string& name, bool value) {
    key(name);
    open_.back()->InsertNewChildElement(value ? "true" : "false");
}

std::string PlistWriter::text() const {
    tinyxml2::XMLPrinter printer;
    doc_.Print(&printer);
    return printer.CStr();
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the check after it catches late write errors as well as a
    // failed open.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace artgen
