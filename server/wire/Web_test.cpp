// Content GETs, the web endpoints and the support codes over HTTPS, against a real server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "protocol/Paths.h"
#include "server/testing/TestServer.h"

namespace server::testing {
namespace {

namespace fs = std::filesystem;
namespace web = protocol::web;
namespace sh = protocol::shared;

// Creates missing parent folders first, so callers can name a file in a subfolder that does not
// exist yet. The temporary stream closes at the end of its statement, so the bytes are written out
// before a server or command reads the file.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A content tree with one file of each kind, and a link that leads out of it.
struct ContentTree {
  ContentTree() : root(TempDir("tess-content")), outside(TempDir("tess-outside")) {
    Write(root / "tilesets/sctileset-food-2x.png", "PNG bytes");
    Write(root / "backgrounds/scbackground-02-4x.jpg", "JPEG bytes");
    Write(root / "site/privacy.html", "<p>privacy</p>");
    Write(root / "feed/feed.txt", "line 0\n[banner]\nid\n${server}/x.html\n${server}/a.png\n");
    Write(root / "feed/android_code.txt", "stars=3\n");
    // The word "secret" is a marker shared with the file outside the tree: the refusal loop
    // searches each answer for it.
    Write(root / "loose.txt", "secret: not a served kind of file");
    Write(outside / "secret.png", "secret");
    // The link's name follows the same pattern as the real tile set, so the name alone gives no
    // reason to refuse it.
    fs::create_symlink(outside / "secret.png", root / "tilesets/sctileset-link-2x.png");
  }
  ~ContentTree() {
    // remove_all deletes the symlink itself and does not follow it, so the outside folder needs
    // its own removal.
    fs::remove_all(root);
    fs::remove_all(outside);
  }
  fs::path root;
  fs::path outside;
};

TEST(ContentWire, FilesWithTagsAndEveryEscapeRefused) {
  // Declared before the server so that it is destroyed after it: the folders stay in place for as
  // long as the server runs.
  ContentTree tree;
  TestServer server(Env{{"TESS_SERVER_CONTENT", tree.root.string()},
                        {"TESS_SERVER_FEED", (tree.root / "feed").string()}});
  auto client = server.Client();
  auto png = client->Get("/app/assets/tessaroon/tilesets/sctileset-food-2x.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->status, 200);
  EXPECT_EQ(png->body, "PNG bytes");
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  // "PNG bytes" is nine characters long.
  EXPECT_EQ(png->get_header_value("Content-Length"), "9");
  const std::string etag = png->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  // Sending the tag back asks for the file only if it has changed. It has not, so the answer is
  // 304 with no body.
  auto again = client->Get("/app/assets/tessaroon/tilesets/sctileset-food-2x.png",
                           {{"If-None-Match", etag}});
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());

  auto jpg = client->Get("/app/assets/tessaroon/backgrounds/scbackground-02-4x.jpg");
  EXPECT_EQ(jpg->get_header_value("Content-Type"), "image/jpeg");
  // The page lies in the tree's site folder but is served from the root; the longer path
  // /site/privacy.html is among the refused ones below.
  auto page = client->Get("/privacy.html");
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");

  // The feed names this server where the file says ${server}.
  auto feed = client->Get("/app/feed/tessaroon/feed.txt");
  EXPECT_EQ(feed->status, 200);
  // The port is known only once the server runs, so the expected address is built here from the
  // file's "${server}/a.png" line.
  EXPECT_NE(feed->body.find("https://localhost:" + std::to_string(server.Port()) + "/a.png"),
            std::string::npos)
      << feed->body;
  EXPECT_EQ(client->Get("/app/feed/tessaroon/android_code.txt")->body, "stars=3\n");

  for (const char* path : {
           "/app/assets/tessaroon/tilesets/sctileset-link-2x.png",  // symlink out of the tree
           "/app/assets/tessaroon/tilesets/../loose.txt",
           "/app/assets/tessaroon/tilesets/%2e%2e/loose.txt",
           "/app/assets/tessaroon/tilesets/..%2fsctileset-food-2x.png",
           "/app/assets/tessaroon/tilesets/",  // no listing
           "/app/assets/tessaroon/",
           "/app/assets/tessaroon/tilesets/sctileset-none-2x.png",  // missing
           "/app/feed/tessaroon/evil_feed.txt",
           "/loose.txt",
           "/site/privacy.html",
           "/server.toml",
           "/tessaroon.db",
       }) {
    auto res = client->Get(path);
    // A null result means that no answer came at all; stopping here keeps the next lines from
    // dereferencing it.
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    // The status alone would not show a leak, since a 404 could still carry the file's text in its
    // body.
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
  }
}

protocol::FormFields Fields(std::initializer_list<std::pair<std::string, std::string>> list) {
  protocol::FormFields f;
  for (const auto& [k, v] : list) f.Add(k, v);
  return f;
}

TEST(WebWire, ErrorReportsAreKeyedCountedAndCapped) {
  TestServer server;
  auto client = server.Client();
  auto report = [&](const std::string& key, const std::string& error) {
    return PostForm(*client, web::kLogError,
                    Fields({{"Error", error}, {"StackTrace", "at X"}, {"Key", key}, {"Data", ""}}));
  };
  EXPECT_EQ(report("wrong-key!", "boom").status, 403);
  EXPECT_EQ(report(std::string(sh::kErrorLogKey), "boom").body, "logged");
  EXPECT_EQ(report(std::string(sh::kErrorLogKey), "boom").body, "logged");
  // Quotes and SQL in a report are plain data: it is accepted like the others and counts as the
  // third success below.
  EXPECT_EQ(report(std::string(sh::kErrorLogKey), "'); DROP TABLE error_reports; --").body,
            "logged");
  EXPECT_EQ(report(std::string(sh::kErrorLogKey), std::string(20000, 'x')).status, 413);
  // The metrics are read over plain HTTP from a port of their own, not through the HTTPS client.
  auto metrics = httplib::Client("127.0.0.1", server.MetricsPort()).Get("/metrics");
  ASSERT_TRUE(metrics);
  // Two "boom" reports and the SQL text make 3. The 403 and the 413 carry other status codes, so
  // they are not in this count.
  EXPECT_NE(metrics->body.find("tess_requests_total{endpoint=\"/logerror.php\",code=\"200\"} 3"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find("tess_refused_total{reason=\"key\"} 1"), std::string::npos);
}

TEST(WebWire, SupportCodesWorkOnlyAsIssued) {
  TestServer server;
  auto client = server.Client();
  const std::string key(sh::kSaveCodeKey);
  // Returns the body, because these tests tell success from refusal by its text and not by the
  // status.
  auto upload = [&](const std::string& code, const std::string& save) {
    return PostForm(*client, web::kUploadSave,
                    Fields({{"Save", save},
                            {"Key", key},
                            {"Code", code},
                            {"Game", "Tessaroon"},
                            {"Info", "Device: test"}}))
        .body;
  };
  auto download = [&](const std::string& code) {
    return PostForm(*client, web::kDownloadSave,
                    Fields({{"Key", key}, {"Code", code}, {"Game", "Tessaroon"}}))
        .body;
  };
  EXPECT_EQ(upload("abc", "a save"), "error") << "no code issued";
  EXPECT_EQ(download("abc"), "error");

  const std::string out = server.Data() + "/code.out";
  ASSERT_EQ(server.Command({"support", "issue-code", "--upload"}, out), 0);
  // Skips the four letters of "save" and takes the next three: "saveXYZ" gives "XYZ". Output
  // shorter than four characters would make substr throw.
  const std::string up = Read(out).substr(4, 3);  // "saveXYZ ..."
  EXPECT_EQ(upload(up, "first"), "success");
  // An upload code can be used again before the save is taken, and the later save replaces the
  // earlier: take-upload below yields "second".
  EXPECT_EQ(upload(up, "second"), "success");
  EXPECT_EQ(download(up), "error") << "an upload code never serves";
  const std::string taken = server.Data() + "/taken.txt";
  ASSERT_EQ(server.Command({"support", "take-upload", up, taken}), 0);
  EXPECT_EQ(Read(taken), "second");

  const std::string attached = server.Data() + "/attached.txt";
  Write(attached, std::string(150, 'S'));
  ASSERT_EQ(server.Command({"support", "issue-code", "--download", attached}, out), 0);
  const std::string down = Read(out).substr(4, 3);  // "loadXYZ ..."
  // Tried before the first download, while the code is still unspent, so the refusal comes from
  // the code's kind. The next line then shows that the attached text was not replaced.
  EXPECT_EQ(upload(down, "planted"), "error") << "a download code takes nothing";
  EXPECT_EQ(download(down), std::string(150, 'S'));
  EXPECT_EQ(download(down), "error") << "spent after its first download";
  // Three characters long like an issued code, but a path to the parent folder.
  EXPECT_EQ(download("../"), "error");
}

TEST(WebWire, PlacedSaveHasNoAccountKeysAndExpires) {
  TestServer server;
  auto client = server.Client();
  EXPECT_EQ(client->Get("/save.txt")->status, 404);
  const std::string file = server.Data() + "/support-save.txt";
  // The two keys starting with "qvracc." must be gone from the served save, while "a" and "b" stay
  // in their order.
  Write(file, protocol::qEncryption::Encrypt(
                  R"({"a":1,"qvracc.id":7,"qvracc.accEmail":"x@y.zz","b":"t"})", sh::kSaveKey));
  ASSERT_EQ(server.Command({"support", "place-save", file, "--hours", "1"}), 0);
  auto placed = client->Get("/save.txt");
  ASSERT_EQ(placed->status, 200);
  // The served body is still encrypted with the save key, so it is decrypted before the exact
  // comparison.
  EXPECT_EQ(protocol::qEncryption::Decrypt(placed->body, sh::kSaveKey), R"({"a":1,"b":"t"})");
  // Placing the file again with zero hours ends its time at once, so expiry is tested without
  // waiting.
  ASSERT_EQ(server.Command({"support", "place-save", file, "--hours", "0"}), 0);
  EXPECT_EQ(client->Get("/save.txt")->status, 404) << "expired";
}

TEST(WebWire, SupportMailGoesToTheOutboxWithinItsBudget) {
  TestServer server(Env{{"TESS_SERVER_LOGMAIL_PER_DAY", "2"}});
  auto client = server.Client();
  auto mail = [&](const std::string& key) {
    return PostForm(*client, web::kLogMail, Fields({{"Save", "Save:\n\n'x'"}, {"Key", key}}));
  };
  // Sent first to show that a refused key costs nothing: both mails of the budget of 2 still pass
  // afterwards, and only the third valid one gets 503.
  EXPECT_EQ(mail("0123456789").status, 403);
  EXPECT_EQ(mail(std::string(sh::kLogKey)).status, 200);
  EXPECT_EQ(mail(std::string(sh::kLogKey)).status, 200);
  EXPECT_EQ(mail(std::string(sh::kLogKey)).status, 503) << "the day's budget is spent";
  const std::string list = server.Data() + "/outbox.out";
  ASSERT_EQ(server.Command({"outbox", "list"}, list), 0);
  EXPECT_NE(Read(list).find("support@localhost \"Support mail from the game\""), std::string::npos);
  // Each outbox file must be closed to group and others: mode 0600 leaves no bits under the mask,
  // while 0640 would leave the group's read bit and fail.
  for (const auto& e : fs::directory_iterator(server.Data() + "/outbox"))
    EXPECT_EQ(fs::status(e.path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

}  // namespace
}  // namespace server::testing
