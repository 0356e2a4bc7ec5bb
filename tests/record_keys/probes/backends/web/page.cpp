// Initialises a global from a record field, its key written out.
auto outlet = displayText(record, "retailer");
