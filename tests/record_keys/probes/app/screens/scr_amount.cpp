// A screen that reads a field by its key.
std::string groupOne(Record draw) {
  return amountText(draw, "pz_gp1_amt");
}
