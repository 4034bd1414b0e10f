/* The baseline of the startup benchmark: writes the first prompt of oneway
   in one write to the terminal and waits for a key, nothing else. */
#include <unistd.h>

int main(void) {
  static const char prompt[] = "Enter number of treatments - k? ";
  char key;
  if (write(STDOUT_FILENO, prompt, sizeof prompt - 1) < 0) return 1;
  return read(STDIN_FILENO, &key, 1) < 0;
}
