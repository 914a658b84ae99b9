#include "frontend/startup.h"

int main(int argc, char** argv) { return korv::RunKorvFull(argc, argv); }
