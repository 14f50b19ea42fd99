// https:// to a stand-in hall on 127.0.0.1 with a certificate made here:
// refused while no authority the client trusts signed it, taken once the
// system's authorities (SSL_CERT_FILE) name it.
#include "submit/hall_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "tests/submit/answering_server.h"
#include "tests/submit/transports.h"
#include "tests/support/temp_folder.h"

namespace tg::submit {
namespace {

namespace fs = std::filesystem;

// A key and a self-signed certificate for 127.0.0.1, as PEM files.
bool MakeCertificate(const fs::path& certPath, const fs::path& keyPath) {
    // Both objects free themselves through their deleters, so each early return below leaks
    // nothing.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) return false;
    // X.509 counts versions from zero: 2 means version 3, the one that may carry the extensions
    // added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour ago until a day ahead, so the moment of the handshake lies well inside
    // the range.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is a copy of the subject, so the CN has to be in the name before this call. Same
    // name and own key make the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // The client connects to an address, not a host name, so the address must stand in the
    // alternative names as an IP entry. CA:TRUE lets the same certificate act as the authority
    // when SSL_CERT_FILE names it.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (ext == nullptr) return false;
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last, as the signature covers every field and extension set above.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
    FILE* c = std::fopen(certPath.c_str(), "wb");
    FILE* k = std::fopen(keyPath.c_str(), "wb");
    const bool written = c != nullptr && k != nullptr && PEM_write_X509(c, cert.get()) == 1 &&
                         PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Each file is closed on its own, since one may have opened when the other did not.
    if (c != nullptr) std::fclose(c);
    if (k != nullptr) std::fclose(k);
    return written;
}

class HallClientTls : public ::testing::TestWithParam<tg::testing::Transport> {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body but not TearDown, which therefore checks for
        // a missing server and an unstarted thread.
        ASSERT_TRUE(MakeCertificate(dir_ / "cert.pem", dir_ / "key.pem"));
        server_ = std::make_unique<httplib::SSLServer>((dir_ / "cert.pem").c_str(), (dir_ / "key.pem").c_str());
        ASSERT_TRUE(server_->is_valid());
        server_->Post("/api/submissions", [](const httplib::Request&, httplib::Response& response) {
            response.status = 201;
            response.set_content(R"({"id":9,"place":4,"address":"/game/9"})", "application/json");
        });
        // Binding before the thread starts makes the port known to Address() and lets the system
        // choose a free one.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        ::unsetenv("SSL_CERT_FILE");
        ::unsetenv("SSL_CERT_DIR");
        // stop() makes listen_after_bind return, which lets join() finish; destroying a thread
        // still joinable would end the whole process.
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    HallAddress Address() const {
        return *ParseHallAddress("https://127.0.0.1:" + std::to_string(port_));
    }

    // Must stay above dir_: members are initialised in the order of declaration, and dir_ reads
    // this one's path.
    const test::TempFolder folder_{"hall-tls-"};
    const fs::path dir_ = folder_.Path();
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

INSTANTIATE_TEST_SUITE_P(Both, HallClientTls, ::testing::ValuesIn(tg::testing::Transports),
                         tg::testing::TransportName);

TEST_P(HallClientTls, ACertificateNoTrustedAuthoritySignedIsRefused) {
    ::setenv("SSL_CERT_DIR", dir_.c_str(), 1);  // a folder with no authority in it
    const SubmitAnswer answer = GetParam().Send(Address(), "record", "journal", tg::testing::AnswerWait);
    // The kind is asserted first, so that another failure shows its own text; the message then
    // tells a refused certificate from a hall that is merely not there.
    ASSERT_EQ(answer.Outcome.Kind, Fault::Unreachable) << SubmitAnswerText(answer);
    EXPECT_EQ(answer.Outcome.Text, "сертификат сервера не прошёл проверку");
}

// The self-signed certificate is its own authority here, so naming it in SSL_CERT_FILE completes
// the chain.
TEST_P(HallClientTls, ACertificateOfATrustedAuthorityIsTaken) {
    ::setenv("SSL_CERT_FILE", (dir_ / "cert.pem").c_str(), 1);
    const SubmitAnswer answer = GetParam().Send(Address(), "record", "journal", tg::testing::AnswerWait);
    ASSERT_TRUE(answer.Accepted()) << SubmitAnswerText(answer);
    EXPECT_EQ(answer.Place, 4);
    // The server answers with the path "/game/9" alone; the expected address has the hall's own
    // scheme, host and port in front.
    EXPECT_EQ(answer.Address, "https://127.0.0.1:" + std::to_string(port_) + "/game/9");
}

}  // namespace
}  // namespace tg::submit
