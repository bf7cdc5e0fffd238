#include "Famexport_Main.h"

int main(int argc, char** argv) { return famexport::Famexport_Main(argc, argv); }
