// The relay client against the test server double: the connect exchange,
// denials, server messages both ways in every size form, pings and drops.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "RelayDouble.h"
#include "platform/net/RelayClient.h"
#include "platform/net/RelayCodec.h"

namespace {

using qm::relay::RelayClient;
using qmtest::RelayDouble;

// What the client's handlers saw, with waiting.
struct Events {
  // Guards the fields below while the handlers write them; Wait hands it to WaitUntil together
  // with cv.
  std::mutex mutex;
  std::condition_variable cv;
  int connects = 0;
  int peerId = -1;
  std::string welcome;
  std::vector<std::string> denials;
  std::vector<std::string> errors;
  int disconnects = 0;
  std::vector<std::string> messages;

  // The handlers keep a pointer to this object, so it must outlive the client they are given to.
  RelayClient::Handlers Handlers() {
    RelayClient::Handlers h;
    h.onConnect = [this](std::uint16_t id, const std::string& text) {
      Update([&] {
        ++connects;
        peerId = id;
        welcome = text;
      });
    };
    h.onDenied = [this](const std::string& reason) { Update([&] { denials.push_back(reason); }); };
    h.onError = [this](const std::string& e) { Update([&] { errors.push_back(e); }); };
    h.onDisconnect = [this] { Update([&] { ++disconnects; }); };
    h.onServerMessage = [this](std::uint8_t sub, std::uint8_t, const std::string& payload) {
      // Subchannel and payload are joined into one text, so a payload "hi" on subchannel 2 is kept
      // as "2:hi".
      Update([&] { messages.push_back(std::to_string(sub) + ":" + payload); });
    };
    return h;
  }
  template <class F>
  void Update(F f) {
    // The change is made under the lock and then announced, so a waiting test cannot miss it
    // between its check and its sleep.
    std::lock_guard lock(mutex);
    f();
    cv.notify_all();
  }
  template <class Pred>
  bool Wait(Pred pred, int ms = 10000) {
    return qmtest::WaitUntil(mutex, cv, pred, ms);
  }
};

struct Connection {
  explicit Connection(RelayDouble& server) {
    // The handlers are set before Connect, so that an early answer already finds them in place.
    client.SetHandlers(events.Handlers());
    client.Connect("127.0.0.1", server.Port());
  }
  // Members are destroyed in reverse order, so the client goes first and the handlers' target is
  // still there while it shuts down. Swapping these two lines would break that.
  Events events;
  RelayClient client;
};

TEST(RelayCodec, SizeFormsByBodyLength) {
  struct Case {
    std::size_t size;
    // The sizes sit on both sides of each limit: 253 is the last length with a one-byte size, 254
    // the first with three bytes, 32767 the last of those and 32768 the first with five.
    int sizeBytes;
  } cases[] = {{0, 1}, {253, 1}, {254, 3}, {32767, 3}, {32768, 5}, {40000, 5}};
  for (const Case& c : cases) {
    std::string body(c.size, 'x');
    std::string wire = qm::relay::EncodeMessage(qm::relay::Type::ServerMessage, 3, body);
    // One leading byte, the size and the body: a body of 254 bytes makes 1 + 3 + 254 = 258.
    EXPECT_EQ(wire.size(), 1 + c.sizeBytes + c.size) << c.size;
    // The leading byte carries the type in its upper four bits and the variant in its lower four:
    // type 1 and variant 3 give 0x13.
    EXPECT_EQ(static_cast<unsigned char>(wire[0]), 0x13) << c.size;
    qm::relay::MessageReader reader;
    // Fed one byte at a time, the message appears only when complete.
    for (std::size_t i = 0; i + 1 < wire.size(); ++i) {
      reader.Feed(wire.substr(i, 1));
      ASSERT_FALSE(reader.Next()) << c.size << " at " << i;
    }
    reader.Feed(wire.substr(wire.size() - 1));
    auto m = reader.Next();
    ASSERT_TRUE(m) << c.size;
    EXPECT_EQ(m->type, 1);
    EXPECT_EQ(m->variant, 3);
    EXPECT_EQ(m->body, body);
  }
}

TEST(RelayCodec, AbsurdSizeStopsTheReader) {
  qm::relay::MessageReader reader;
  // The size announces a huge body that does not follow. The reader has to fail here, since merely
  // waiting for more bytes would look the same as an incomplete message.
  reader.Feed(std::string("\x10\xFF\xFF\xFF\xFF\x7F", 6));
  EXPECT_FALSE(reader.Next());
  EXPECT_TRUE(reader.Failed());
}

TEST(RelayCodec, ConnectResponses) {
  std::string accepted = qm::relay::EncodeConnectResponse(true, 0x1234, "hi");
  // After the leading byte comes the body size, 6: a zero byte, 1 for accepted, the peer id with
  // its low byte first (34 12 for 0x1234) and the two letters. The length is passed explicitly
  // because the text contains zero bytes.
  EXPECT_EQ(accepted, std::string("\x00\x06\x00\x01\x34\x12hi", 8));
  // The decoder takes the body alone, so the leading byte and the one-byte size are cut off.
  auto a = qm::relay::DecodeConnectResponse(accepted.substr(2));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->accepted);
  EXPECT_EQ(a->peerId, 0x1234);
  EXPECT_EQ(a->text, "hi");
  auto refused = qm::relay::DecodeConnectResponse(std::string("\x00\x00no", 4));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->accepted);
  EXPECT_EQ(refused->text, "no");
  // An accepted response needs two bytes of peer id, and here there is just one.
  EXPECT_FALSE(qm::relay::DecodeConnectResponse(std::string("\x00\x01\x05", 3)));
  EXPECT_FALSE(qm::relay::DecodeConnectResponse(""));
}

TEST(RelayWire, ConnectSendsOpeningByteAndRevisionAndGetsPeerId) {
  RelayDouble server;
  Connection c(server);
  ASSERT_TRUE(c.events.Wait([&] { return c.events.connects == 1; }));
  EXPECT_TRUE(c.client.Connected());
  EXPECT_EQ(c.events.peerId, 7);
  EXPECT_EQ(c.events.welcome, "welcome");
  EXPECT_EQ(server.OpeningByte(), 0);
  auto received = server.Messages();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].type, 0);
  // The body is a zero byte and ten characters; without the length 11 the string would end at the
  // zero byte and be empty.
  EXPECT_EQ(received[0].body, std::string("\0revision 3", 11));
}

TEST(RelayWire, AnotherRevisionIsRefused) {
  RelayDouble server;
  // A plain socket stands in for the client because the request must carry a revision that differs
  // from the one RelayClient sends.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(server.Port()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string request =
      std::string(1, '\0') + qm::relay::EncodeMessage(qm::relay::Type::Request, 0, std::string("\0revision 2", 11));
  ASSERT_EQ(::send(fd, request.data(), request.size(), 0), ssize_t(request.size()));
  qm::relay::MessageReader reader;
  std::optional<qm::relay::Message> m;
  char buffer[256];
  // TCP may deliver the response in pieces, so bytes are fed until a whole message is there. A
  // connection closed early gives n = 0 and fails the test instead of looping for ever.
  while (!m) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    reader.Feed(std::string_view(buffer, std::size_t(n)));
    m = reader.Next();
  }
  ::close(fd);
  auto response = qm::relay::DecodeConnectResponse(m->body);
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->accepted);
  EXPECT_EQ(server.Accepted(), 0);
}

TEST(RelayWire, DenialAndNoServerAreReported) {
  RelayDouble server;
  server.SetMode(RelayDouble::Mode::Deny, "full");
  Connection denied(server);
  ASSERT_TRUE(denied.events.Wait([&] { return !denied.events.denials.empty(); }));
  EXPECT_EQ(denied.events.denials[0], "full");
  EXPECT_FALSE(denied.client.Connected());

  int freePort = qmtest::Listener(nullptr).Port();  // closed again: nobody listens
  Events events;
  RelayClient client;
  client.SetHandlers(events.Handlers());
  client.Connect("127.0.0.1", freePort);
  ASSERT_TRUE(events.Wait([&] { return !events.errors.empty(); }));
  EXPECT_FALSE(client.Connected());
  // A connection that could not be made is reported through onError, and onConnect stays silent.
  EXPECT_EQ(events.connects, 0);
}

TEST(RelayWire, ServerMessagesBothWaysInEverySizeForm) {
  RelayDouble server;
  Connection c(server);
  ASSERT_TRUE(c.events.Wait([&] { return c.client.Connected(); }));
  // 40000 bytes need the five-byte size and 300 the three-byte one, while "hello" fits the
  // one-byte form.
  const std::string big(40000, 'b');
  const std::string middle(300, 'm');
  EXPECT_TRUE(c.client.SendServer(0, "hello"));
  EXPECT_TRUE(c.client.SendServer(0, middle));
  EXPECT_TRUE(c.client.SendServer(0, big));
  ASSERT_TRUE(server.WaitForPayloads(3));
  std::vector<RelayDouble::Received> got;
  // Messages with a negative subchannel, which carry no payload for this check, are left out.
  for (const auto& r : server.Messages())
    if (r.subchannel >= 0) got.push_back(r);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].payload, "hello");
  EXPECT_EQ(got[0].sizeForm, 1);
  EXPECT_EQ(got[1].sizeForm, 3);
  EXPECT_EQ(got[1].payload, middle);
  EXPECT_EQ(got[2].sizeForm, 5);
  EXPECT_EQ(got[2].payload, big);
  EXPECT_EQ(got[2].subchannel, 0);

  ASSERT_TRUE(server.SendServerMessage("to client"));
  ASSERT_TRUE(server.SendServerMessage(big, 2));
  ASSERT_TRUE(c.events.Wait([&] { return c.events.messages.size() == 2; }));
  EXPECT_EQ(c.events.messages[0], "0:to client");
  EXPECT_EQ(c.events.messages[1], "2:" + big);
}

TEST(RelayWire, KeptAliveAcrossThreePings) {
  RelayDouble server(nullptr, 4000);
  Connection c(server);
  // Three rounds at 4000 come to about 12000, which the limit of 20000 leaves room for.
  ASSERT_TRUE(server.WaitFor([](RelayDouble& d) { return d.PongsReceived() >= 3; }, 20000));
  EXPECT_TRUE(c.client.Connected());
  EXPECT_FALSE(server.ClientDropped());
  EXPECT_EQ(c.events.disconnects, 0);
  EXPECT_EQ(server.Accepted(), 1);
}

TEST(RelayWire, DroppedWhenPongsStopAndTheDisconnectIsReported) {
  RelayDouble server(nullptr, 300);
  Connection c(server);
  // One pong must arrive first, so that the later drop comes from the pongs being ignored and not
  // from a link that did not work at all.
  ASSERT_TRUE(server.WaitFor([](RelayDouble& d) { return d.PongsReceived() >= 1; }));
  server.IgnorePongs(true);
  ASSERT_TRUE(c.events.Wait([&] { return c.events.disconnects == 1; }));
  EXPECT_TRUE(server.ClientDropped());
  EXPECT_FALSE(c.client.Connected());
}

TEST(RelayWire, ServerDropIsADisconnectAndOwnDisconnectCallsNothing) {
  RelayDouble server;
  {
    // The inner block destroys this connection before the second one to the same server is made.
    Connection c(server);
    ASSERT_TRUE(c.events.Wait([&] { return c.client.Connected(); }));
    server.DropClient();
    ASSERT_TRUE(c.events.Wait([&] { return c.events.disconnects == 1; }));
  }
  Connection c(server);
  ASSERT_TRUE(c.events.Wait([&] { return c.client.Connected(); }));
  c.client.Disconnect();
  EXPECT_FALSE(c.client.Connected());
  // A disconnect the caller asked for is not reported back through onDisconnect; that handler is
  // for a link lost from the other side or through an error.
  EXPECT_EQ(c.events.disconnects, 0);
  EXPECT_FALSE(c.client.SendServer(0, "late"));
}

TEST(RelayWire, MalformedBytesFromTheServerEndTheConnection) {
  RelayDouble server;
  Connection c(server);
  ASSERT_TRUE(c.events.Wait([&] { return c.client.Connected(); }));
  // These are the bytes that stop the reader in the codec test. The server keeps its side open, so
  // the client itself has to end the connection and report it.
  ASSERT_TRUE(server.SendRaw(std::string("\x10\xFF\xFF\xFF\xFF\x7F", 6)));
  ASSERT_TRUE(c.events.Wait([&] { return c.events.disconnects == 1; }));
}

}  // namespace
