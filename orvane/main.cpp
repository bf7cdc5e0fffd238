#include "Orvane_Main.h"

int main(int argc, char** argv) { return Orvane_Main(argc, argv); }
