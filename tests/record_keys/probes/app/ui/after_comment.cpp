// clang-format off
// A key after a text that holds a comment's marks, and one after a character that is a quote.
const char* kUrl = "http://example.invalid/"; std::string n = displayText(r, "draw_no");
const char quote = '"'; std::string t = displayText(r, "total");
