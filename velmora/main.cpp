#include "Velmora_main.h"

int main(int argc, char* argv[]) { return Velmora_main(argc, argv); }
