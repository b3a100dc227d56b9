/*
 * Entry point: all start-up work is handed to runClient.
 */
#include "app/startup.h"

int main(int argc, char **argv)
{
    return tessaro::runClient(argc, argv);
}
