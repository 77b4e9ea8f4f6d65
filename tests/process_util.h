// Helpers for the tests that run the built program as a process.
#ifndef TEKU_TESTS_PROCESS_UTIL_H_
#define TEKU_TESTS_PROCESS_UTIL_H_

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace teku::testing {

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The words that start the built program: TEKU_BINARY, after the emulator
// of a cross build. TEKU_EMULATOR is that emulator's command line, its
// words separated by spaces, and empty in a native build.
inline std::vector<std::string> ProgramArgv() {
  std::vector<std::string> words;
  std::istringstream emulator(TEKU_EMULATOR);
  for (std::string w; emulator >> w;) words.push_back(w);
  words.push_back(TEKU_BINARY);
  return words;
}

// The same words as a command line for sh or bash.
inline std::string ProgramCommand() {
  std::string emulator = TEKU_EMULATOR;
  return emulator.empty() ? TEKU_BINARY : emulator + " " TEKU_BINARY;
}

struct Process {
  std::string out, err;
  int status = -1;  // 128 + the signal when one ended the process
};

// Runs argv (the first looked up on PATH) with `input` as standard input and
// standard output and error captured. The locale variables of this process
// are left out of the child's environment; `env` is added in their place,
// LANG=C.UTF-8 when it is empty.
inline Process Spawn(const std::vector<std::string>& argv, const std::string& input,
                     const std::vector<std::string>& env = {}) {
  char dir_template[] = "/tmp/teku-process-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  std::string in_path = dir + "/in", out_path = dir + "/out", err_path = dir + "/err";
  std::ofstream(in_path, std::ios::binary) << input;

  std::vector<std::string> argv_s = argv;
  std::vector<char*> args;
  for (auto& a : argv_s) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (!v.starts_with("LANG=") && !v.starts_with("LC_")) env_s.push_back(v);
  }
  if (env.empty()) env_s.push_back("LANG=C.UTF-8");
  env_s.insert(env_s.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Process r;
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data()) == 0) {
    int wstatus;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = Slurp(out_path);
  r.err = Slurp(err_path);
  std::filesystem::remove_all(dir);
  return r;
}

// Runs a bash command line, bounded to 60 s, with $TEKU set to the command
// that starts the built program (unquoted, it may be several words) and
// $ERR to a file: `out` is its standard output, `err` whatever
// the command line sends to $ERR.
inline Process RunShell(const std::string& script) {
  char dir_template[] = "/tmp/teku-shell-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  std::string cmd = "TEKU='" + ProgramCommand() + "' ERR='" + dir + "/err' LANG=C.UTF-8 timeout 60 bash -c '" +
                    script + "' >" + dir + "/out 2>/dev/null";
  Process r;
  int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = Slurp(dir + "/out");
  r.err = Slurp(dir + "/err");
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace teku::testing

#endif  // TEKU_TESTS_PROCESS_UTIL_H_
