// clang-format off
/* A block comment; then a key on the same line. */ auto v = numberValue(r, "numbers");
