/*
 * Implements the test device and the two carriers that feed it bytes. Handle checks and parses
 * each request frame under the device mutex, and Dispatch then picks the reply: scripted maps
 * first, then fixed behaviour per command code. Multi-frame transfers keep their progress in
 * m_transfer, m_staging and m_previousReply, so a repeated frame gets the same reply again without
 * being run twice. TcpDeviceServer and PtyDevice each run a background thread that polls, reads
 * bytes and passes them through AnswerFrames, which keeps one FrameReceiver per connection and
 * writes the replies back. PtyDevice can first act as a modem, answering AT lines until a dial
 * connects.
 */
#include "TestDevice.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// posix_spawnp takes this environment, so socat starts with the test's own environment and finds
// its programs on the same PATH.
extern char** environ;

namespace testdev {

using namespace devframe;

// All zero apart from a few fields. The tests read this record back through code 18 as "A.1.585".
std::vector<uint8_t> StatusRecord()
{
    std::vector<uint8_t> record(40, 0);
    record[0] = 0x60;
    record[4] = 'A';
    record[5] = 1;
    record[26] = 1;
    record[38] = 0x02;
    record[39] = 0x49;
    return record;
}

std::vector<uint8_t> TestDevice::Handle(std::span<const uint8_t> frame)
{
    // The lock covers the request log and all the state Dispatch changes, since server threads and
    // the test thread reach the same device.
    std::lock_guard lock(mutex);
    requests.emplace_back(frame.begin(), frame.end());
    const auto check = CheckRequest(frame, kDefaultStation);
    if (check.address.drop)
        return {};
    // The frame is not parsed yet, so byte 4 of the raw frame goes where the command code goes in
    // the status reply.
    if (check.result != result::kOk)
        return check.address.noReply ? std::vector<uint8_t>{}
                                     : BuildStatusReply(kDefaultStation, frame[4], static_cast<uint8_t>(check.result));
    FrameView view;
    if (ParseFrame(frame, view) != FrameError::None)
        return {};
    // Dispatch still runs for frames marked noReply, so their side effects happen; only the reply
    // is thrown away.
    const auto address = check.address;
    auto reply = Dispatch(view, frame);
    if (address.noReply)
        return {};
    return reply;
}

std::vector<uint8_t> TestDevice::Dispatch(const FrameView& view, std::span<const uint8_t> frame)
{
    const uint8_t code = view.code;
    auto status = [&](uint8_t resultCode) { return BuildStatusReply(kDefaultStation, code, resultCode); };
    // At a breakpoint, only codes 63 and 30 get through, and 30 clears the breakpoint.
    if (atBreakpoint && code != 63 && code != 30)
        return status(result::kAtBreakpoint);

    // The checks run in a fixed order: refused codes, handlers, reads, scripted replies, then the
    // switch. A scripted entry therefore overrides a code's built-in behaviour.
    if (const auto refused = refusedCodes.find(code); refused != refusedCodes.end())
        return status(refused->second);
    if (const auto handler = scriptedHandlers.find(code); handler != scriptedHandlers.end())
        return BuildReply(kDefaultStation, code, 0, handler->second(view.data));
    // A scripted read needs the sequence and flags bytes. A shorter request falls through to the
    // later checks.
    if (const auto read = scriptedReads.find(code); read != scriptedReads.end() && view.data.size() >= 2) {
        const auto sequence = CheckTransferSequence(m_transfer, code, view.data);
        // A repeat gets the saved reply and does not move the offset, so a reply lost on the way
        // can be recovered.
        if (sequence.repeat)
            return m_previousReply;
        if (sequence.result != result::kOk)
            return m_previousReply = status(static_cast<uint8_t>(sequence.result));
        // For example, 450 bytes go out as 200, 200 and 50. The third piece has offset 400, and
        // 400 + 50 >= 450 sets its last flag.
        constexpr size_t kPiece = 200;
        const std::vector<uint8_t>& bytes = read->second.bytes;
        // Clamping the offset to the size means a read past the end gives an empty piece with the
        // last flag set.
        const size_t offset = std::min<size_t>(m_transfer.offset, bytes.size());
        const size_t count = std::min(kPiece, bytes.size() - offset);
        const bool last = offset + count >= bytes.size();
        // R0 echoes the request's sequence byte. R1 keeps only the request's first flag and adds
        // the last flag on the final piece.
        std::vector<uint8_t> data{view.data[0], static_cast<uint8_t>((view.data[1] & kFlagFirst) | (last ? kFlagLast : 0))};
        // headerBytes copies of the piece length follow the flags.
        data.insert(data.end(), read->second.headerBytes, static_cast<uint8_t>(count));
        data.insert(data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
        m_transfer.offset += static_cast<uint32_t>(count);
        return m_previousReply = BuildReply(kDefaultStation, code, 0, data);
    }
    if (const auto scripted = scriptedReplies.find(code); scripted != scriptedReplies.end())
        return BuildReply(kDefaultStation, code, 0, scripted->second);
    switch (code) {
    case 18: {
        const auto record = StatusRecord();
        return BuildReply(kDefaultStation, code, 0, record);
    }
    case kDataEcho: {
        // The count first: a reply identical to the request would be a loop-back.
        std::vector<uint8_t> data{static_cast<uint8_t>(view.data.size())};
        data.insert(data.end(), view.data.begin(), view.data.end());
        return BuildReply(kDefaultStation, code, 0, data);
    }
    case 30:
        atBreakpoint = false;
        return status(0);
    // Swapping the last two bytes of a correct reply breaks its checksum unless those two bytes
    // happen to be equal.
    case kBadCrc: {
        auto reply = BuildReply(kDefaultStation, code, 0, view.data);
        std::swap(reply[reply.size() - 1], reply[reply.size() - 2]);
        return reply;
    }
    case kSilent:
        return {};
    case 63:  // no halt position while the PLC runs
        // A first data byte of 9 gets result 26; any other data gets 0.
        return status(!view.data.empty() && view.data[0] == 9 ? 26 : 0);
    case 143:
        // In file-system mode, data[0] = 2 gets five zero bytes. For other values, the bytes after
        // data[0] up to the first zero are the name. Value 13 with the name refuseDelete gets 5,
        // and everything else gets 0.
        if (fileSystem && !view.data.empty()) {
            if (view.data[0] == 2)
                return BuildReply(kDefaultStation, code, 0, std::vector<uint8_t>{0, 0, 0, 0, 0});
            const std::string name(view.data.begin() + 1, std::find(view.data.begin() + 1, view.data.end(), 0));
            return status(view.data[0] == 13 && name == refuseDelete ? 5 : 0);
        }
        // Without file-system mode, 3 gets 16, 13 gets 32, and anything else gets 0.
        if (!view.data.empty() && view.data[0] == 3)
            return status(16);
        if (!view.data.empty() && view.data[0] == 13)
            return status(32);
        return status(0);
    case kOtherCode:
        // The reply carries the next code, for example 203 for a request of 202.
        return BuildStatusReply(kDefaultStation, code + 1, 0);
    case kEcho:
        // The whole raw frame comes back, checksum included.
        return {frame.begin(), frame.end()};
    case kDeviceError5:
        return status(5);
    case kRungWrite:
    case kRungRead: {
        // Write and read share one transfer state, so interleaving the two codes goes through the
        // same sequence check.
        const auto sequence = CheckTransferSequence(m_transfer, code, view.data);
        if (sequence.repeat)
            return m_previousReply;
        if (sequence.result != result::kOk)
            return m_previousReply = status(static_cast<uint8_t>(sequence.result));
        std::vector<uint8_t> reply;
        if (code == kRungWrite) {
            // D2-D3 network, D4-D5 rung, D6 count, D7... bytes
            if (view.data.size() < 7 || view.data.size() < 7u + view.data[6])
                return m_previousReply = status(result::kWrongLength);
            // Staging restarts on each first frame, and the rung is replaced only on the last one,
            // so an unfinished write leaves the old rung in place.
            if (sequence.first)
                m_staging.clear();
            m_staging.insert(m_staging.end(), view.data.begin() + 7, view.data.begin() + 7 + view.data[6]);
            ++rungFramesExecuted;
            if (sequence.last)
                rung = m_staging;
            reply = status(0);
        } else {
            constexpr size_t kPiece = 234;
            const size_t offset = m_transfer.offset;
            // For 400 bytes this gives 234, then 166, and the second piece is marked last.
            const size_t count = std::min(kPiece, rung.size() - std::min(offset, rung.size()));
            const bool last = offset + count >= rung.size();
            // Request bytes 4 and 5 are echoed back when the request is longer than 5 bytes,
            // followed by the piece length.
            std::vector<uint8_t> data{view.data[0], static_cast<uint8_t>((view.data[1] & kFlagFirst) | (last ? kFlagLast : 0)),
                                      view.data.size() > 5 ? view.data[4] : uint8_t{0},
                                      view.data.size() > 5 ? view.data[5] : uint8_t{0}, static_cast<uint8_t>(count)};
            data.insert(data.end(), rung.begin() + static_cast<std::ptrdiff_t>(offset),
                        rung.begin() + static_cast<std::ptrdiff_t>(offset + count));
            m_transfer.offset += static_cast<uint32_t>(count);
            reply = BuildReply(kDefaultStation, code, 0, data);
        }
        // The reply is saved before the drop check, so a repeat of a dropped frame still gets the
        // answer.
        m_previousReply = reply;
        // A first frame is never dropped; only later frames are.
        if (!sequence.first && dropReplies > 0) {
            --dropReplies;
            return {};  // executed, but the answer is lost on the way
        }
        return reply;
    }
    default:
        return status(0);
    }
}

// ---------------------------------------------------------------- carriers

namespace {

// Collects frames from the bytes read and writes each answer back to fd.
void AnswerFrames(TestDevice& device, FrameReceiver& receiver, std::span<const uint8_t> bytes, int fd)
{
    // Feed can consume part of the bytes and keep an unfinished frame, so a frame split across
    // reads is completed on a later call.
    size_t offset = 0;
    while (offset < bytes.size()) {
        size_t consumed = 0;
        const auto status = receiver.Feed(bytes.subspan(offset), consumed);
        offset += consumed;
        if (status != FrameReceiver::Status::Complete)
            continue;
        const auto reply = device.Handle(receiver.Frame());
        if (reply.empty())
            continue;
        // With replyInPieces, each byte goes in its own send with a 3 ms pause, so the client has
        // to assemble the reply.
        const size_t piece = device.replyInPieces ? 1 : reply.size();
        for (size_t at = 0; at < reply.size(); at += piece) {
            if (piece < reply.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            // A client gone meanwhile must not end the test with SIGPIPE.
            if (::send(fd, reply.data() + at, piece, MSG_NOSIGNAL) < 0 && errno == ENOTSOCK)
                (void)!::write(fd, reply.data() + at, piece);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- TCP

TcpDeviceServer::TcpDeviceServer(TestDevice& device) : m_device(device)
{
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // On failure, m_port stays 0 and no thread is started.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 4) != 0)
        return;
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

TcpDeviceServer::~TcpDeviceServer()
{
    // Run checks m_stop after each poll of up to 20 ms, so the join does not wait for a client.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void TcpDeviceServer::Run()
{
    std::vector<int> clients;
    std::vector<FrameReceiver> receivers;
    while (!m_stop) {
        // Entry 0 is the listener and entry i is client i - 1, so receivers stay aligned with
        // clients.
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        for (int client : clients)
            fds.push_back({client, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                clients.push_back(client);
                receivers.emplace_back();
                ++m_connections;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            uint8_t buffer[512];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            auto& receiver = receivers[i - 1];
            // A read of zero or less means the peer closed or failed. The client is marked -1 and
            // removed after this loop, so the indices stay valid during it.
            if (n <= 0) {
                ::close(fds[i].fd);
                clients[i - 1] = -1;
                continue;
            }
            AnswerFrames(m_device, receiver, std::span(buffer, static_cast<size_t>(n)), fds[i].fd);
        }
        // Erasing from the back keeps the earlier indices unchanged.
        for (size_t i = clients.size(); i-- > 0;) {
            if (clients[i] < 0) {
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                receivers.erase(receivers.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (int client : clients)
        ::close(client);
}

// ---------------------------------------------------------------- pty pair

PtyDevice::PtyDevice(TestDevice& device, bool modem) : m_device(device), m_modem(modem)
{
    // mkdtemp makes a unique folder, so pty links from tests running side by side do not collide.
    std::string pattern = (std::filesystem::temp_directory_path() / "commpty.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    m_folder = pattern;
    m_clientPath = m_folder + "/client";
    m_devicePath = m_folder + "/device";
    // raw and echo=0 make both ends pass bytes through unchanged.
    const std::string first = "pty,raw,echo=0,link=" + m_clientPath;
    const std::string second = "pty,raw,echo=0,link=" + m_devicePath;
    const char* argv[] = {"socat", first.c_str(), second.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "socat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return;
    m_socatPid = pid;
    for (int i = 0; i < 100; ++i) {  // up to 5 s for socat to make both ends
        if (std::filesystem::exists(m_clientPath) && std::filesystem::exists(m_devicePath))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal.
    m_fd = ::open(m_devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    termios tio{};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_fd, TCSANOW, &tio);
    // Ready only after the device end is open; a missing socat or a timeout leaves it false.
    m_ready = true;
    m_thread = std::thread([this] { Run(); });
}

PtyDevice::~PtyDevice()
{
    // The thread is stopped before its fd is closed. Then socat is stopped and reaped, and the
    // folder with its links is removed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_socatPid > 0) {
        ::kill(m_socatPid, SIGTERM);
        ::waitpid(m_socatPid, nullptr, 0);
    }
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
}

std::vector<std::string> PtyDevice::ModemLines()
{
    std::lock_guard lock(m_linesMutex);
    return m_modemLines;
}

bool PtyDevice::HandleModemByte(char c, std::string& line)
{
    // Characters build up until a carriage return ends the command line.
    if (c != '\r') {
        line += c;
        return false;
    }
    (void)!::write(m_fd, (line + "\r\n").data(), line.size() + 2);  // modems echo the command
    {
        std::lock_guard lock(m_linesMutex);
        m_modemLines.push_back(line);
    }
    std::string answer = "OK";
    // A dial while busy gets "BUSY" and stays unconnected. Otherwise the dial connects and later
    // bytes go to the frame path. ATH0 drops back to command mode.
    if (line.rfind("ATDT", 0) == 0) {
        answer = m_modemBusy ? "BUSY" : "CONNECT 38400";
        m_connected = !m_modemBusy;
    } else if (line == "ATH0") {
        m_connected = false;
    }
    answer = "\r\n" + answer + "\r\n";
    (void)!::write(m_fd, answer.data(), answer.size());
    line.clear();
    return true;
}

void PtyDevice::Run()
{
    FrameReceiver receiver;
    std::string line;
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        uint8_t buffer[512];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no client on the other end yet
            continue;
        }
        size_t offset = 0;
        // Modem bytes are handled one at a time until a dial connects. The rest of the same buffer
        // is then treated as frame data.
        while (m_modem && !m_connected && offset < static_cast<size_t>(n))
            HandleModemByte(static_cast<char>(buffer[offset++]), line);
        AnswerFrames(m_device, receiver, std::span(buffer + offset, static_cast<size_t>(n) - offset), m_fd);
    }
}

}  // namespace testdev
