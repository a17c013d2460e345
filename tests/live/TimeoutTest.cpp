// A server that never answers does not hang the program: the connect timeout ends the wait with
// a message naming the server, and the query timeout ends a statement that runs too long. The
// silent server is a loopback listener of the test's own that takes connections and never
// writes a byte.
#include "LiveServer.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace livetest;

namespace {

// Listens on 127.0.0.1 (a free port), accepts every connection and holds it without answering
// until it goes.
class SilentServer {
public:
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      ADD_FAILURE() << "cannot listen on the loopback interface";
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
      while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 100) > 0) {
          const int client = accept(listener_, nullptr, nullptr);
          if (client >= 0)
            clients_.push_back(client);
        }
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    acceptor_.join();
    for (int client : clients_)
      close(client);
    close(listener_);
  }
  int Port() const { return port_; }
  std::string Where() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string ConnectionString() const {
    return "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=silent; UID=root; OPTION=3;PORT=" +
           std::to_string(port_) + ";";
  }

private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> clients_;
  std::thread acceptor_;
};

} // namespace

TEST(Timeouts, AConnectionToAServerThatNeverAnswersFailsNamingTheServer) {
  {
    SilentServer server;
    TqvConnection connection;
    connection.SetTimeouts({2, 0});
    try {
      connection.Open(server.ConnectionString());
      FAIL() << "connected to a server that never answers";
    } catch (const EqvDatabaseError &e) {
      EXPECT_EQ(std::string(e.what()), "server " + server.Where() + " did not answer within 2 s");
    }
    EXPECT_FALSE(connection.IsOpen());
  }
  // The server gone, the attempt given up on leaves the driver; the program can then end without
  // its exit racing the attempt's thread.
  EXPECT_TRUE(WaitForAbandonedConnectAttempts(std::chrono::seconds(10)));
}

TEST(Timeouts, TheCommandLineTakesTheConnectTimeout) {
  SilentServer server;
  const auto run =
      testsupport::runCli({"tables", "--folder", (testsupport::sourceDir() / "examples" / "shop").string(),
                           "--connection", server.ConnectionString(), "--connect-timeout", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("server " + server.Where() + " did not answer within 1 s"), std::string::npos)
      << run.err;
}

TEST(Timeouts, AStatementThatRunsTooLongIsEnded) {
  ScratchDatabase db("tmo");
  TqvConnection connection;
  connection.SetTimeouts({15, 1});
  connection.Open(db.ConnectionString());
  EXPECT_THROW(connection.Execute("SELECT SLEEP(30)"), EqvDatabaseError);
  // The connection still serves the next statement.
  EXPECT_EQ(connection.Execute("SELECT 1")->Value(0).ToString(), "1");
  // Without a query timeout the same kind of statement runs to its end.
  TqvConnection patient;
  patient.SetTimeouts({15, 0});
  patient.Open(db.ConnectionString());
  EXPECT_EQ(patient.Execute("SELECT SLEEP(2)")->Value(0).ToString(), "0");
}
