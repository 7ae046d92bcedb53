// The front panel's commands for the keyboard and the screen: `batkit keys`,
// `batkit screen` and `batkit video`. Each takes the words after its name,
// writes its results on `out` and its complaints on `err`, and returns the
// exit code: 0 done, 1 refused, 2 a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../pc/keyboard.h"
#include "../pc/video.h"

namespace panel {

using Words = std::vector<std::string>;

// A key as `batkit keys` takes it: a character ("a", "A", "7"), a name
// ("Esc", "F1", "PgUp", ...), either with "Shift-", "Ctrl-" or "Alt-" in
// front, or a raw word "0xSSCC"; the enhanced keyboard's buffer word.
std::optional<uint16_t> key_word(const std::string& key);

int keys_command(const Words& words, pc::Keyboard& keyboard, std::ostream& out, std::ostream& err);
int screen_command(const Words& words, const pc::Video& video, std::ostream& out, std::ostream& err);
int video_command(const Words& words, pc::Video& video, std::ostream& out, std::ostream& err);

}  // namespace panel
