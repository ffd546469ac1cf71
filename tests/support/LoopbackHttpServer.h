#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A one-thread HTTP server on 127.0.0.1 (a free port) for request tests: it answers each
// connection with the next canned response, or the last one once the list runs out, and
// keeps the raw requests it read. Waits are bounded: a test that never connects cannot hang
// it, and the destructor stops it within a poll interval.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::vector<std::string> responses) : responses_(std::move(responses)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A whole response with the given status line, extra header lines and body; the
    // Content-Length header is added unless the headers name one (any spelling).
    static std::string response(const std::string& status, const std::string& headers, const std::string& body) {
        std::string out = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
        std::string lower;
        for (char c : headers) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("content-length:") == std::string::npos)
            out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return out + "\r\n" + body;
    }

private:
    void serve() {
        size_t next = 0;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request = readRequest(client);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            const std::string& answer = responses_.empty() ? empty_ : responses_[std::min(next, responses_.size() - 1)];
            ++next;
            size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    // The head and, when it announces one, the body; at most 2 s.
    static std::string readRequest(int client) {
        std::string data;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        size_t want = std::string::npos;
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t head = data.find("\r\n\r\n");
            if (head != std::string::npos && want == std::string::npos) {
                want = head + 4;
                std::string lower;
                for (char c : data.substr(0, head))
                    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const size_t cl = lower.find("content-length:");
                if (cl != std::string::npos) want += std::stoul(lower.substr(cl + 15));
            }
            if (want != std::string::npos && data.size() >= want) break;
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
        }
        return data;
    }

    int fd_ = -1;
    int port_ = 0;
    std::vector<std::string> responses_;
    std::string empty_ = "HTTP/1.1 500 No Response\r\nContent-Length: 0\r\n\r\n";
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace testsupport
