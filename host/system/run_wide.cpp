#include "run_wide.h"

#include <unistd.h>

namespace host {
namespace {

// Constant-initialized, so pieces may join it during any file's static initialization.
RunWidePiece* first_piece = nullptr;

}  // namespace

RunWidePiece::RunWidePiece() : next_(first_piece) { first_piece = this; }

RunWidePiece::~RunWidePiece() {
    for (RunWidePiece** link = &first_piece; *link; link = &(*link)->next_)
        if (*link == this) {
            *link = next_;
            return;
        }
}

void close_kept_descriptor(KeptDescriptor& kept) {
    if (kept.number >= 0) ::close(kept.number);
    kept.number = -1;
}

void start_new_run() {
    for (RunWidePiece* piece = first_piece; piece; piece = piece->next_) piece->forget();
}

}  // namespace host
