// Initialises a global from a draw's numbered key, written whole.
auto share = displayText(draw, "no7");
