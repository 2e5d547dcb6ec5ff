#pragma once
// Test-only HTTPS server on 127.0.0.1 with an ephemeral port: the script
// tests' server (tests/scripts/https_server.py), run by Debian's Python over a
// self-signed certificate that the tests generate with the openssl command.
// The reply to every request is the content of the file "reply" in the
// server's folder, which a test rewrites as it needs; the reply text
// "__SILENT__" makes the server accept the request and never answer. Each
// request is written to "request-<n>" in that folder: the request line, the
// header lines, a blank line and the body.

#include "Core/SystemTestSupport.h"
#include "SourcePaths.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Ormel::Core::Testing {

// The message of a request that failed in the transfer library.
inline std::string transferError(CURLcode code) {
    return std::string("unable to performe request: ") + curl_easy_strerror(code);
}


// Starts a program with its output in logPath; returns its process id, or -1.
inline pid_t spawnProgram(const std::vector<std::string>& arguments, const std::string& logPath) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Runs a program to its end; true when it exits with status 0.
inline bool runProgram(const std::vector<std::string>& arguments, const std::string& logPath) {
    const pid_t pid = spawnProgram(arguments, logPath);
    if (pid < 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A self-signed certificate and its key for the given subject alternative
// name ("IP:127.0.0.1", "DNS:elsewhere.invalid").
struct TestCertificate {
    TestCertificate(const std::string& folder, const std::string& name, const std::string& alternativeName)
        : certificate(folder + "/" + name + "-cert.pem"), key(folder + "/" + name + "-key.pem") {
        const bool made = runProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                      "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                                      certificate, "-days", "2", "-subj", "/CN=Ormel test server", "-addext",
                                      "subjectAltName=" + alternativeName},
                                     folder + "/" + name + "-openssl.log");
        EXPECT_TRUE(made) << readText(folder + "/" + name + "-openssl.log");
    }
    std::string certificate;
    std::string key;
};

class HttpsTestServer {
public:
    // Serves from `folder` (created when missing) with the given certificate.
    HttpsTestServer(const std::string& folder, const TestCertificate& certificate) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        setReply("");
        pid_ = spawnProgram({"/usr/bin/python3", Tests::sourcePath("tests/scripts/https_server.py").string(), folder_,
                             "--certificate", certificate.certificate, certificate.key},
                            folder_ + "/server.log");
        if (pid_ < 0) {
            ADD_FAILURE() << "cannot start /usr/bin/python3";
            return;
        }
        // Watchdog for a server that never comes up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(folder_ + "/port")) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                ADD_FAILURE() << "test server ended: " << readText(folder_ + "/server.log");
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "test server did not start: " << readText(folder_ + "/server.log");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        port_ = readText(folder_ + "/port");
    }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;
    ~HttpsTestServer() { stop(); }

    // Ends the server; requests still waiting on it fail at once.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    // "127.0.0.1:<port>".
    std::string host() const { return "127.0.0.1:" + port_; }
    std::string url(const std::string& path) const { return "https://" + host() + path; }

    void setReply(const std::string& text) const {
        writeText(folder_ + "/reply.tmp", text);
        std::filesystem::rename(folder_ + "/reply.tmp", folder_ + "/reply");
    }

    int requestCount() const {
        int count = 0;
        while (std::filesystem::exists(folder_ + "/request-" + std::to_string(count + 1)))
            ++count;
        return count;
    }
    // The last request received, as described above; empty when none.
    std::string lastRequest() const {
        const int count = requestCount();
        return count == 0 ? std::string() : readText(folder_ + "/request-" + std::to_string(count));
    }

private:
    std::string folder_;
    std::string port_;
    pid_t pid_ = -1;
};

// What the web tests share: a server whose certificate names 127.0.0.1 and
// one whose certificate names another host, each trusted only through its
// own certificate file. Proxy variables are cleared meanwhile, so that
// requests go straight to the loopback servers.
struct HttpsTestSite {
    HttpsTestSite()
        : proxies{ScopedEnvironment("https_proxy"), ScopedEnvironment("HTTPS_PROXY"),
                  ScopedEnvironment("all_proxy"), ScopedEnvironment("ALL_PROXY")},
          trusted(folder.path(), "trusted", "IP:127.0.0.1"),
          misnamed(folder.path(), "misnamed", "DNS:elsewhere.invalid"), server(folder / "server", trusted),
          misnamedServer(folder / "misnamed-server", misnamed) {
        for (ScopedEnvironment& proxy : proxies)
            proxy.unset();
    }

    ScopedEnvironment proxies[4];
    ScratchFolder folder;
    TestCertificate trusted;
    TestCertificate misnamed;
    HttpsTestServer server;
    HttpsTestServer misnamedServer;
};

} // namespace Ormel::Core::Testing
