/*
 * Turns machine.ini's text into settings, one line at a time, and stops at the first bad one. Each
 * entry goes to the reader of its section, found through the device table except for [drives], and
 * that reader changes the config and returns a problem or an empty string. What no single line can
 * show, a current drive without a directory, is checked after the last line.
 */
#include "machine_ini.h"

#include <map>

#include "../../common/text.h"
#include "device_table.h"

namespace host {
namespace {

std::string trimmed(const std::string& s) {
    // The carriage return is among the blanks so that lines ending in CR LF read the same as those
    // ending in LF.
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

std::string upper(std::string s) {
    for (char& c : s) c = upper_char(c);
    return s;
}

using SectionReader = IniProblem (*)(const IniEntry& entry, MachineConfig& config);

// The machine's own [drives], else the section of the device that has it; null for none.
SectionReader section_reader(const std::string& section) {
    if (section == "DRIVES") return read_drives_entry;
    for (const Device& device : devices())
        if (device.ini_section && section == device.ini_section) return device.read_ini_entry;
    return nullptr;
}

IniProblem read_section_entry(const std::string& section, const IniEntry& entry, MachineConfig& config) {
    const SectionReader reader = section_reader(section);
    // An entry above the first section header comes with an empty section name, which unknown_key
    // leaves out of its message.
    return reader ? reader(entry, config) : unknown_key(entry, section);
}

}  // namespace

std::string quotable(const std::string& text, size_t shown) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < shown; ++i) {
        // Unsigned, so that bytes from 80h up compare as large values and reach hex_text as 128 to
        // 255. The backslash is escaped too, which keeps a literal \x41 in the text distinct from
        // an escaped byte.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            const ShortText<2> digits = hex_text<2>(c);
            out += "\\x";
            out.append(digits.chars, digits.length);
        }
    }
    if (text.size() > shown) out += "...";
    return out;
}

IniProblem bad_value(const IniEntry& entry, const char* expected) {
    return "bad value \"" + quotable(entry.value) + "\" for key " + quotable(entry.key) + " (expected " + expected +
           ")";
}

IniProblem unknown_key(const IniEntry& entry, const std::string& section) {
    return "unknown key " + quotable(entry.key) + (section.empty() ? "" : " in [" + quotable(section) + "]");
}

bool read_machine_ini(const std::string& text, MachineConfig& config, int& line, IniProblem& problem) {
    std::string section;
    std::map<std::string, int> key_lines;  // "SECTION KEY": the line that set it
    line = 0;
    for (size_t at = 0; at < text.size();) {
        ++line;
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(at, end - at);
        at = end + 1;
        // A semicolon starts a comment anywhere in a line, so no value can contain one; # does so
        // only as the first character.
        const std::string content = trimmed(raw.substr(0, raw.find(';')));
        if (content.empty() || content[0] == '#') continue;
        if (content.front() == '[') {
            // A lone "[" fails here as well, so the content has at least two characters when the
            // brackets are cut off below.
            if (content.back() != ']') {
                problem = "a section name must end with \"]\"";
                return false;
            }
            section = upper(trimmed(content.substr(1, content.size() - 2)));
            if (!section_reader(section)) {
                problem = "unknown section [" + quotable(section) + "]";
                return false;
            }
            continue;
        }
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            problem = "expected key = value, found \"" + quotable(content) + "\"";
            return false;
        }
        // The first = divides the line, so a value may contain others: "c = /a=b" gives key C and
        // value /a=b.
        const IniEntry entry{upper(trimmed(content.substr(0, equals))), trimmed(content.substr(equals + 1))};
        // The entry is applied before the check for a repeated key, so after a false return the
        // config may be partly changed.
        problem = read_section_entry(section, entry, config);
        if (!problem.empty()) return false;
        // A second value for a key would silently take the place of the first.
        if (const auto [first, fresh] = key_lines.try_emplace(section + " " + entry.key, line); !fresh) {
            problem =
                "key " + quotable(entry.key) + " is set again (first on line " + std::to_string(first->second) + ")";
            return false;
        }
    }
    // The current drive must keep a directory: the line that named it current,
    // else the line that took its directory away, is at fault.
    const char current = char('A' + config.current_drive);
    // With "current = D" and no D mapped, the CURRENT line is blamed; with only "c =", which
    // unmaps the default drive, the line of key C is.
    auto at_fault = key_lines.find("DRIVES CURRENT");
    if (at_fault == key_lines.end()) at_fault = key_lines.find(std::string("DRIVES ") + current);
    if (!config.drive_root[config.current_drive] && at_fault != key_lines.end()) {
        line = at_fault->second;
        problem = std::string("the current drive, ") + current + ":, is not mapped";
        return false;
    }
    return true;
}

}  // namespace host
