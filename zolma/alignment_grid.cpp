// The alignment grid: a double frame with a lattice of guide lines over the
// 80 by 25 cells, stored into video memory along the anti-diagonals.
#include "../common/frame.h"
#include "grids.h"
#include "screen.h"
#include "video_memory.h"

namespace {

// Cells are counted from 1 here, so the last column is 80 and the last row 25.
constexpr int columns = 80, rows = 25;

// Code page 437's double lines.
constexpr char top_left = char(0xC9), top_right = char(0xBB), bottom_left = char(0xC8), bottom_right = char(0xBC);
// A tee is named for the side its arm points to, so tee_right belongs on the left edge.
constexpr char tee_right = char(0xCC), tee_left = char(0xB9), tee_down = char(0xCB), tee_up = char(0xCA);
constexpr char vertical = char(0xBA), horizontal = char(0xCD), cross = char(0xCE);

// The order of the tests matters: corners come before edges, tees before plain edge lines, and the
// cross before single guide lines. Cell (1, 5) also fits the plain left edge, and would lose its
// tee if that were tested first.
char grid_character(int x, int y) {
    const bool inner_x = x >= 2 && x <= columns - 1, inner_y = y >= 2 && y <= rows - 1;
    // Guide rows are 1, 5, 9 and so on to 25; guide columns are 1, 11, 21 and so on to 71.
    const bool line_row = (y - 1) % 4 == 0, line_column = (x - 1) % 10 == 0;
    if (x == 1 && y == 1) return top_left;
    if (x == columns && y == 1) return top_right;
    if (x == 1 && y == rows) return bottom_left;
    if (x == columns && y == rows) return bottom_right;
    if (x == 1 && inner_y && line_row) return tee_right;
    if (x == columns && inner_y && line_row) return tee_left;
    if (y == 1 && inner_x && line_column) return tee_down;
    if (y == rows && inner_x && line_column) return tee_up;
    if ((x == 1 || x == columns) && inner_y) return vertical;
    if ((y == 1 || y == rows) && inner_x) return horizontal;
    if (inner_x && inner_y && line_row && line_column) return cross;
    if (inner_x && inner_y && line_row) return horizontal;
    if (inner_x && inner_y && line_column) return vertical;
    return ' ';
}

// Runs down and to the left until it leaves the grid: from (3, 1) it fills (3, 1), (2, 2) and (1,
// 3).
void put_diagonal(int x, int y) {
    for (; x >= 1 && y <= rows; --x, ++y) {
        const char character = grid_character(x, y);
        put_screen_text(x, y, Text(&character, 1));
    }
}

}  // namespace

int alignment_grid() {
    for (int x = 1; x <= columns; ++x) put_diagonal(x, 1);
    // Starts at row 2 because the diagonal from (80, 1) was the last of the loop above; so each
    // cell is stored once.
    for (int y = 2; y <= rows; ++y) put_diagonal(columns, y);
    wait_for_any_key();
    // A line end on the bottom row scrolls the screen up by one, which leaves the cursor on a
    // blank row under the grid.
    move_cursor(columns, rows);
    screen_write_line();
    return exit_done;
}
