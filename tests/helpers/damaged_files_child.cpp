// The child program of the damaged-files tests (tests/app/damaged_files_test.cpp): started as
// the user "nobody", it starts the game on the documents it is given and writes what the start
// left, as one JSON text, to the pipe it is given. Not a test: it runs only when a test starts
// it, and says so when started otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/damaged_start.h"

int main() {
  const char* documents = std::getenv(damaged_files::kChildDocuments);
  const char* answerFd = std::getenv(damaged_files::kChildAnswerFd);
  const char* resources = std::getenv(damaged_files::kChildResources);
  if (!documents || !answerFd || !resources) {
    std::fputs("damaged_files_child: run by app_tests (DamagedFiles) only\n", stderr);
    return 2;
  }
  const damaged_files::Started started = damaged_files::startGame(documents, resources);
  const std::string text = engine::Json{{"said", started.said},
                                        {"session", started.session},
                                        {"choice", started.choice},
                                        {"date", started.date}}
                               .dump();
  return ::write(std::stoi(answerFd), text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
}
