// A row that builds a numbered key from its stem.
std::string prize(Record draw, int i) {
  return displayText(draw, "prize" + std::to_string(i + 1));
}
