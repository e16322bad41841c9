// The headless harness: the game on the offscreen driver with scripted input (being written).
int main() { return 0; }
