// Keys as `batkit keys` takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace panel {

// A character ("a", "A", "7"), a name ("Esc", "F1", "PgUp", ...), either
// with "Shift-", "Ctrl-" or "Alt-" in front, or a raw word "0xSSCC"; the
// enhanced keyboard's buffer word, through the same mapping as terminal keys.
std::optional<uint16_t> key_word(const std::string& key);

}  // namespace panel
