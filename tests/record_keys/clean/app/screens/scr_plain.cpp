// Builds its text from a typed accessor, without a key literal.
std::string text(const TotoDraw& draw) { return draw.group1Amount() + "No"; }
