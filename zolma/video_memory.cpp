/*
 * Reads the display mode and places text straight into video cells, going through the BIOS service
 * layer for both.
 */
#include "video_memory.h"

#include "../common/services.h"

namespace {

constexpr uint16_t monochrome_segment = 0xB000;
constexpr uint16_t colour_segment = 0xB800;
constexpr int memory_columns = 80;
constexpr int longest_text = 30;
constexpr uint8_t light_grey_on_black = 0x07;

}  // namespace

uint8_t current_video_mode() { return bios::video_mode(); }

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

void put_screen_text(int column, int row, Text text) {
    const uint16_t segment = current_video_mode() == 7 ? monochrome_segment : colour_segment;
    const Text cut = text.first(longest_text);
    // Cells are numbered from 0 along the rows: column 79 of row 2 is cell 158, so the third
    // character lands in cell 160, the first of row 3.
    const int first_cell = (row - 1) * memory_columns + (column - 1);
    for (int k = 0; k < cut.length; ++k) {
        const int cell = first_cell + k;
        bios::write_video_cell(segment, cell / memory_columns, cell % memory_columns, uint8_t(cut[k]),
                               light_grey_on_black);
    }
}
