// The engine's net module against the catalogue server over real TLS on loopback.
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "engine/net/downloaded_picture.h"
#include "engine/net/network.h"
#include "engine/net/url.h"
#include "engine/net/web_request.h"
#include "tests/support/net_fixture.h"
#include "tools/catalogue-server/padded_png.h"

namespace nettest {
namespace {

// Adds a send-and-wait step to the server fixture; the tests then read the outcome from the
// request itself.
class WebRequestTest : public NetTest {
 protected:
  // Sends the request and runs frames until it is done.
  void Finish(engine::WebRequest& request) {
    request.Send();
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(RunUntil([&] { return request.IsDone(); })) << request.Url();
  }
};

TEST_F(WebRequestTest, TextGetGivesBodyAndStatus) {
  auto request = engine::WebRequest::Get(TestServer::Origin() + "/test/body?bytes=5");
  // Creating a request does not send it; that waits for Send inside Finish.
  EXPECT_FALSE(request->IsDone());
  Finish(*request);
  EXPECT_EQ(request->Result(), engine::WebRequestResult::Success);
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Body(), "xxxxx");
  EXPECT_EQ(request->BodySize(), 5u);
  EXPECT_TRUE(request->Error().empty());
}

TEST_F(WebRequestTest, HttpErrorStatusIsAProtocolError) {
  auto request = engine::WebRequest::Get(TestServer::Origin() + "/test/status?code=503");
  Finish(*request);
  EXPECT_TRUE(request->IsHttpError());
  // The two error kinds are kept apart: a server that answered, even with 503, is not a connection
  // error.
  EXPECT_FALSE(request->IsConnectionError());
  EXPECT_EQ(request->ResponseCode(), 503);
  EXPECT_NE(request->Error().find("503"), std::string::npos);
}

TEST_F(WebRequestTest, CertificateFromUnknownAuthorityIsRefused) {
  engine::Settings::Set("net.caFile", "");  // only the system store: the local authority is unknown
  auto request = engine::WebRequest::Get(TestServer::Origin() + "/test/body?bytes=5");
  Finish(*request);
  EXPECT_TRUE(request->IsConnectionError());
  EXPECT_TRUE(request->Body().empty());
  EXPECT_TRUE(TestServer::Get().Targets().empty()) << "no request may reach an unverified server";
}

TEST_F(WebRequestTest, ConnectionRefusedIsAConnectionError) {
  // Nothing normally listens on port 1 of loopback, so the connection is refused without a server
  // of the test's own.
  auto request = engine::WebRequest::Get("https://127.0.0.1:1/nothing");
  Finish(*request);
  EXPECT_TRUE(request->IsConnectionError());
  EXPECT_FALSE(request->Error().empty());
}

TEST_F(WebRequestTest, BodyCapFailsLargerBodies) {
  // The cap is inclusive: a body of 1000 bytes succeeds and one of 1001 fails.
  engine::Settings::Set("net.maxBodyBytes", "1000");
  struct Case {
    int bytes;
    bool ok;
  };
  for (Case c : {Case{1000, true}, Case{1001, false}}) {
    auto request = engine::WebRequest::Get(TestServer::Origin() + "/test/body?bytes=" + std::to_string(c.bytes));
    Finish(*request);
    EXPECT_EQ(request->Result() == engine::WebRequestResult::Success, c.ok) << c.bytes;
    if (!c.ok) {
      EXPECT_TRUE(request->IsConnectionError());
      // A body over the cap is dropped whole; the caller does not get the first 1000 bytes.
      EXPECT_TRUE(request->Body().empty());
    }
  }
}

TEST_F(WebRequestTest, AbortEndsAStalledRequestAtOnce) {
  auto request = engine::WebRequest::Get(TestServer::Origin() + "/test/stall?seconds=30");
  request->Send();
  // Waits until the server holds the request, so that Abort meets one truly in flight and not one
  // still waiting to be sent.
  ASSERT_TRUE(RunUntil([] { return TestServer::Get().InFlight() == 1; }));
  request->Abort();
  // No frame runs between Abort and this check, so the request has to be finished by the time
  // Abort returns.
  EXPECT_TRUE(request->IsDone());
  EXPECT_TRUE(request->IsConnectionError());
  EXPECT_EQ(request->Error(), "Request aborted");
}

TEST_F(WebRequestTest, PostSendsEncodedFormFields) {
  auto request = engine::WebRequest::PostForm(TestServer::Origin() + "/test/form",
                                              {{"channel", "diag"}, {"text", "a b&c=d"}});
  Finish(*request);
  EXPECT_EQ(request->ResponseCode(), 200);
  ASSERT_EQ(TestServer::Get().PostedBodies().size(), 1u);
  // Values are percent-encoded, with a space as %20 and not as a plus sign. The & and = inside the
  // text become %26 and %3D, so they can't be taken for field separators.
  EXPECT_EQ(TestServer::Get().PostedBodies()[0], "channel=diag&text=a%20b%26c%3Dd");
}

TEST_F(WebRequestTest, PictureRequestReadsPngHeader) {
  auto request = engine::WebRequest::GetPicture(TestServer::Origin() + "/catalogue/files/thumbs/sun.png");
  Finish(*request);
  auto picture = request->Picture();
  // Checked before use, since a picture that could not be decoded comes back as null.
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetFormat(), engine::DownloadedPicture::Format::Png);
  EXPECT_EQ(picture->Width(), 2);
  EXPECT_EQ(picture->Height(), 2);
}

TEST(DownloadedPicture, DecodesHeadersAndRefusesOtherBytes) {
  auto png = engine::DownloadedPicture::Decode(catalogue::PaddedPng::Make(500));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 1);
  // The padding counts as part of the picture: all 500 bytes are kept although the image is only
  // one pixel wide.
  EXPECT_EQ(png->Bytes().size(), 500u);
  // A baseline JPEG: SOI, an APP0 segment, then SOF0 with height 3 and width 7.
  const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x0B,
                                0x08, 0x00, 0x03, 0x00, 0x07, 0x01, 0x01, 0x11, 0x00};
  // The length is passed explicitly because the data contains zero bytes; a string built from the
  // pointer alone would end at the first of them.
  auto decoded = engine::DownloadedPicture::Decode(std::string(reinterpret_cast<const char*>(jpeg), sizeof jpeg));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->GetFormat(), engine::DownloadedPicture::Format::Jpeg);
  EXPECT_EQ(decoded->Width(), 7);
  EXPECT_EQ(decoded->Height(), 3);
  // Cutting the PNG to 20 bytes leaves its signature intact but ends the header before the height,
  // so a matching signature alone must not be enough.
  for (std::string bad : {std::string(), std::string("<svg/>"), catalogue::PaddedPng::Make(500).substr(0, 20),
                          std::string("\xFF\xD8\xFF\xE0\x00\x01", 6)})
    EXPECT_FALSE(engine::DownloadedPicture::Decode(bad)) << bad.size();
}

TEST(Url, EscapeKeepsOnlyUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Escaping works byte by byte: the two UTF-8 bytes of one accented letter become two escapes, in
  // upper-case hex.
  for (Case c : {Case{"12", "12"}, Case{"a-b_c.d~e", "a-b_c.d~e"}, Case{"1&x=2", "1%26x%3D2"}, Case{"a b/?#", "a%20b%2F%3F%23"},
                 Case{"\xC3\xA9", "%C3%A9"}})
    EXPECT_EQ(engine::Url::Escape(c.in), c.out) << c.in;
}

TEST(Network, ReachabilitySettingForcesTheAnswer) {
  engine::Settings::Set("net.reachability", "offline");
  EXPECT_FALSE(engine::Network::IsReachable());
  engine::Settings::Set("net.reachability", "online");
  EXPECT_TRUE(engine::Network::IsReachable());
  // Settings are shared by the whole process, so a forced answer left here would reach later
  // tests.
  engine::Settings::Clear();
}

}  // namespace
}  // namespace nettest
