// clang-format off
// Texts are named "draw_no", "prize1" ... after the fields they show; a comment may say so.
/* "pz_gp1_amt" in a block comment */
void row(Group& row, const SweepDraw& draw, int i) {
  addText(row, {.name = "draw_no", .text = draw.drawNo()});
  addText(row, {.name = "prize" + std::to_string(i + 1), .text = draw.prize(i)});
  line.name = "total";
  const char* words = "prizes and totals; draw_no_label and no1x are no keys";
  const char* escaped = "a \"quoted\" total";
  const char* label = "Draw Number:";
}
