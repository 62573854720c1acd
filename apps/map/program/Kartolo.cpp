/*
 * Hands the command line to KartoloMain and returns its result as the exit code.
 */
#include "KartoloRun.h"

int main(int argc, char **argv)
{
  return KartoloMain(argc, argv);
}
