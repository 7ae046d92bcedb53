// The memory routines that the compiler emits calls to, some only as it
// makes the code at the link (so they are kept whether used before or not).
// ES equals DS in a .COM program, so the string instructions reach the
// program's own data.
#include <stddef.h>

extern "C" {

[[gnu::used]] void* memcpy(void* destination, const void* source, size_t count) {
    void* result = destination;
    __asm__ volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return result;
}

[[gnu::used]] void* memmove(void* destination, const void* source, size_t count) {
    if (destination <= source) return memcpy(destination, source, count);
    // Overlapping with the destination above: copy from the end down.
    void* result = destination;
    destination = static_cast<char*>(destination) + count - 1;
    source = static_cast<const char*>(source) + count - 1;
    __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return result;
}

[[gnu::used]] void* memset(void* destination, int value, size_t count) {
    void* result = destination;
    __asm__ volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
    return result;
}
}
