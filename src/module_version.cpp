namespace vorta_module { int version() { return 1; } }
