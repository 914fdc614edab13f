// Keeps the library non-empty while its folders fill up.
namespace vorta_platform { int version() { return 1; } }
