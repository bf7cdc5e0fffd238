// orvane's entry point: orvane -map MAP -sha SHARELIST -out OUT
#ifndef ORVANE_ORVANE_MAIN_H
#define ORVANE_ORVANE_MAIN_H

// Returns the exit status: 0 when the share index file was written, 1 for a
// rejected command line or a share list that could not be converted.
int Orvane_Main(int argc, char** argv);

#endif
