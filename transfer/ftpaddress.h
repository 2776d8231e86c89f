#pragma once

#include <QString>
#include <optional>

// The server address as the operator types it: a host name, an IPv4 or IPv6 address, host:port,
// [IPv6]:port, or a URL (whose path and user part are ignored):
//   ftp://    plain FTP, as the forms without a scheme (port 21)
//   ftpes://  FTP with explicit TLS: AUTH TLS on the FTP port (21); never goes on in clear
//   ftps://   FTP with implicit TLS (port 990)
//   sftp://   SFTP over SSH (port 22)
namespace qv::transfer {

enum class Scheme { Ftp, Ftpes, Ftps, Sftp };

struct FtpAddress {
    QString host; // as written in a URL: an IPv6 address keeps its brackets
    int port = 21;
    Scheme scheme = Scheme::Ftp;

    QString urlBase() const;  // "ftp://host:port", "ftps://host:port", "sftp://host:port"
    QString hostPort() const; // "host:port"
    bool usesTls() const { return scheme == Scheme::Ftpes || scheme == Scheme::Ftps; }
    bool usesSsh() const { return scheme == Scheme::Sftp; }
};

// The port a scheme uses when the address names none.
int defaultPort(Scheme scheme);

// True when the address carries a login or password ("ftp://user:password@host", "user@host"):
// they belong in their own fields, not in an address that is shown and saved.
bool addressHoldsCredentials(const QString& text);
// What the operator is told of such an address (the address itself is not repeated).
QString credentialsInAddressText();

// nullopt when the text is no usable address; why then says what is wrong with it.
std::optional<FtpAddress> parseFtpAddress(const QString& text, QString* why = nullptr);

} // namespace qv::transfer
