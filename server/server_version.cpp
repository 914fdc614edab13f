namespace vorta_server { int version() { return 1; } }
