// Logic names the fields: never named.
std::string drawNo(Record r) { return displayText(r, "draw_no"); }
