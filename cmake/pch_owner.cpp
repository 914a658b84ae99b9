// The source of the targets that compile the precompiled standard-library
// headers (cmake/Korv.cmake, KORV_PCH); the program one needs a main.
int main() { return 0; }
