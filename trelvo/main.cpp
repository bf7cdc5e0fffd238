#include "Trelvo_Main.h"

int main(int argc, char** argv) { return Trelvo_Main(argc, argv); }
