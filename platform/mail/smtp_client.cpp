/*
 * Sends one message over SMTP through libcurl. Send checks the port and the envelope addresses,
 * builds the server URL from its parts and configures the transfer so that libcurl's socket comes
 * from OpenConnectedSocket, which connects within ConnectTimeout. The header fields are built here
 * as text, with non-ASCII names and subjects turned into UTF-8 encoded words. BuildBody assembles
 * a MIME body of a quoted-printable text part and an optional base64 attachment. Every failure,
 * from libcurl or from the checks, leaves as EMailError, and CurlPtr and StringList free libcurl's
 * objects on return and on throw alike.
 */
#include "mail/smtp_client.h"

#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "net/connect.h"

namespace mail {
namespace {

using rtl::AnsiString;

// One deleter for every libcurl handle type; overloading picks the matching free call, so
// CurlPtr<T> serves easy handles, URLs, MIME bodies and string lists alike.
struct CurlDeleter {
  void operator()(CURL* p) const { curl_easy_cleanup(p); }
  void operator()(CURLU* p) const { curl_url_cleanup(p); }
  void operator()(curl_mime* p) const { curl_mime_free(p); }
  void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
template <class T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// Built on first use and kept for the process; each out-of-memory path returns the same text.
const AnsiString& OutOfMemory() {
  static const AnsiString text = "не хватает памяти"_a;
  return text;
}

// Owns a libcurl string list that grows by appending. Get lends the head to an option, so the list
// must outlive the transfer; Release gives the list to a new owner that frees it.
class StringList {
 public:
  void Append(const std::string& line) {
    // On failure the old list is untouched and still owned here, so it is freed as the exception
    // unwinds.
    curl_slist* grown = curl_slist_append(head_.get(), line.c_str());
    if (!grown) throw EMailError(OutOfMemory());
    // Released first because the returned head is the old head whenever the list was not empty,
    // and resetting to the same pointer would free the list just extended.
    head_.release();
    head_.reset(grown);
  }
  curl_slist* Get() const { return head_.get(); }
  curl_slist* Release() { return head_.release(); }

 private:
  CurlPtr<curl_slist> head_;
};

// The reason the taker reads, in Russian, for what the library reports; the server's reply
// code follows when the library names one ("RCPT failed: 550").
AnsiString ReasonOf(CURLcode code, std::string_view detail) {
  AnsiString reason;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      reason = "имя почтового сервера не найдено"_a;
      break;
    case CURLE_COULDNT_CONNECT:
      reason = "почтовый сервер недоступен"_a;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      reason = "почтовый сервер не ответил вовремя"_a;
      break;
    case CURLE_LOGIN_DENIED:
      reason = "почтовый сервер отклонил имя пользователя или пароль"_a;
      break;
    case CURLE_AUTH_ERROR:
      reason = "почтовый сервер не принимает вход по паролю"_a;
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      reason = "сертификат почтового сервера не заверен доверенным центром системы"_a;
      break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
      reason = "не удалось установить защищённое соединение с почтовым сервером"_a;
      break;
    case CURLE_OUT_OF_MEMORY:
      reason = OutOfMemory();
      break;
    case CURLE_WEIRD_SERVER_REPLY:
      reason = "почтовый сервер ответил не по протоколу SMTP"_a;
      break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      // The library's error text names the refused command: a detail such as "RCPT failed: 550"
      // picks the recipient reason, one starting "MAIL" the sender reason, and "DATA" or "Failed
      // sending" the message reason.
      if (detail.starts_with("RCPT"))
        reason = "почтовый сервер не принял адрес получателя"_a;
      else if (detail.starts_with("MAIL"))
        reason = "почтовый сервер не принял адрес отправителя"_a;
      else if (detail.starts_with("DATA") || detail.starts_with("Failed sending"))
        reason = "почтовый сервер не принял письмо"_a;
      else
        reason = "соединение с почтовым сервером прервано"_a;
      break;
    default:
      // An unlisted code gives its number and returns at once, so no server reply is appended to
      // it.
      reason = "ошибка почтовой связи (код "_a + std::to_string(static_cast<int>(code)) + ")";
      return reason;
  }
  // Only the text after the last ": " counts, and only when it is exactly three digits: "RCPT
  // failed: 550" adds 550, while a detail without a colon, or with a longer tail, adds nothing.
  const auto colon = detail.rfind(": ");
  if (colon != std::string_view::npos) {
    const std::string_view reply = detail.substr(colon + 2);
    if (reply.size() == 3 &&
        std::all_of(reply.begin(), reply.end(), [](char c) { return c >= '0' && c <= '9'; }))
      reason += " (ответ сервера "_a + AnsiString(reply) + ")";
  }
  return reason;
}

void StartCurl() {
  // Runs once per process, on the first send; the result is kept, so after a failed start every
  // later send throws the same reason without trying again.
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) throw EMailError(ReasonOf(started, {}));
}

void Check(CURLcode code) {
  if (code != CURLE_OK) throw EMailError(ReasonOf(code, {}));
}

// URL parser failures carry the caller's text rather than a code, so a bad host is reported as a
// bad host.
void Check(CURLUcode code, const AnsiString& what) {
  if (code != CURLUE_OK) throw EMailError(what);
}

// Envelope addresses go into SMTP commands as they are: printable ASCII without the signs
// that would end or nest an address, so a test file cannot add commands of its own.
void CheckAddress(const AnsiString& address) {
  if (address.empty()) throw EMailError("не указан адрес электронной почты"_a);
  // Rejects control bytes, space, DEL and every byte above 0x7F, so neither CR LF nor a non-ASCII
  // letter gets through; "a@b" passes, "a b@c" and "a<b>@c" do not.
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7F ||
        std::string_view("<>()[],;:\"\\").find(c) != std::string_view::npos)
      throw EMailError("неверный адрес электронной почты: "_a + address);
}

// Space counts as plain, but tab, CR, LF and bytes from 0x7F up do not, so a single Cyrillic
// letter sends the text to the encoded forms.
bool IsPlainAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7F) return false;
  return true;
}

// Standard padded base64: each three bytes give four digits, so two bytes give three digits and
// one "=", one byte two digits and "==", and empty input gives empty output.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// Header words of UTF-8 text, each under the length limit of an encoded word and never
// splitting a character.
std::string EncodedWords(const AnsiString& text) {
  // 45 bytes give 60 base64 digits; with the 12 characters of "=?UTF-8?B?" and "?=", a word is 72
  // long, within the 75 an encoded word allows.
  constexpr std::size_t kChunk = 45;
  const std::string utf8 = rtl::ToUtf8(text);
  std::string out;
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t end = std::min(begin + kChunk, utf8.size());
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    if (!out.empty()) out += ' ';
    out += "=?UTF-8?B?" + Base64(std::string_view(utf8).substr(begin, end - begin)) + "?=";
    begin = end;
  }
  return out;
}

// Only the quote and the backslash get a backslash before them.
std::string QuotedString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string UnstructuredText(const AnsiString& text) {
  return IsPlainAscii(text) ? text : EncodedWords(text);
}

// Quoted even when ASCII, so commas or dots in the name do not split the From field.
std::string DisplayName(const AnsiString& text) {
  return IsPlainAscii(text) ? QuotedString(text) : EncodedWords(text);
}

// filename*=UTF-8''... (RFC 2231) for a name beyond ASCII, a quoted name otherwise.
std::string FileNameParameter(const AnsiString& name) {
  // Beyond ASCII, every UTF-8 byte outside letters, digits and the listed signs becomes %XX: a
  // space becomes %20, and each byte of a Cyrillic letter gets its own %XX.
  if (IsPlainAscii(name)) return "filename=" + QuotedString(name);
  std::string out = "filename*=UTF-8''";
  for (unsigned char c : rtl::ToUtf8(name)) {
    const bool letterOrDigit =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letterOrDigit || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string NameParameter(const AnsiString& name) {
  return "name=" + QuotedString(IsPlainAscii(name) ? name : EncodedWords(name));
}

// UTC with +0000 and English names from fixed tables, so the header depends on neither locale nor
// time zone.
std::string DateHeader(std::time_t now) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  gmtime_r(&now, &t);
  char text[64];
  std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000", kDays[t.tm_wday],
                t.tm_mday, kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// The connect of the dialogue, bounded by ConnectTimeout; what follows it is bounded by the
// reply and transfer times.
curl_socket_t OpenConnectedSocket(void* client, curlsocktype purpose, curl_sockaddr* address) {
  // Called by libcurl in place of opening a socket; the data pointer is the TSmtpClient set in
  // Send, whose ConnectTimeout bounds the connect.
  const auto* self = static_cast<const TSmtpClient*>(client);
  // Only an IPv4 connection socket is made, matching the IPv4-only resolve set in Send; anything
  // else gets a bad socket, which fails the transfer.
  if (purpose != CURLSOCKTYPE_IPCXN || address->family != AF_INET ||
      address->addrlen < sizeof(sockaddr_in))
    return CURL_SOCKET_BAD;
  sockaddr_in to;
  std::memcpy(&to, &address->addr, sizeof to);
  net::UniqueFd fd = net::ConnectWithin(to, self->ConnectTimeout);
  // Release hands the descriptor to libcurl; a failed or late connect returns a bad socket
  // instead.
  return fd.Valid() ? fd.Release() : CURL_SOCKET_BAD;
}

// Tells libcurl that the socket from OpenConnectedSocket is already connected, so it skips its own
// connect.
int AlreadyConnected(void*, curl_socket_t, curlsocktype) { return CURL_SOCKOPT_ALREADY_CONNECTED; }

// Any option libcurl refuses becomes an EMailError, so no send goes on half configured.
template <class T>
void Set(CURL* easy, CURLoption option, T value) {
  Check(curl_easy_setopt(easy, option, value));
}

// The body is tied to the easy handle and must outlive the transfer; Send holds it until it
// returns.
CurlPtr<curl_mime> BuildBody(CURL* easy, const TMailMessage& message) {
  CurlPtr<curl_mime> mime(curl_mime_init(easy));
  if (!mime) throw EMailError(OutOfMemory());
  curl_mimepart* text = curl_mime_addpart(mime.get());
  if (!text) throw EMailError(OutOfMemory());
  const std::string body = rtl::ToUtf8(message.Body);
  Check(curl_mime_data(text, body.data(), body.size()));
  Check(curl_mime_type(text, "text/plain; charset=UTF-8"));
  Check(curl_mime_encoder(text, "quoted-printable"));

  if (message.Attachment) {
    const TAttachment& attachment = *message.Attachment;
    curl_mimepart* file = curl_mime_addpart(mime.get());
    if (!file) throw EMailError(OutOfMemory());
    Check(curl_mime_data(file, attachment.Bytes.data(), attachment.Bytes.size()));
    const std::string type = "application/octet-stream; " + NameParameter(attachment.FileName);
    Check(curl_mime_type(file, type.c_str()));
    Check(curl_mime_encoder(file, "base64"));
    StringList headers;
    headers.Append("Content-Disposition: attachment; " + FileNameParameter(attachment.FileName));
    // With ownership given (1), the part frees the list, so the StringList lets go of it only
    // after the call succeeds; a throw before then frees it here.
    Check(curl_mime_headers(file, headers.Get(), 1));
    headers.Release();
  }
  return mime;
}

}  // namespace

AnsiString InvalidPortReason(std::string_view port) {
  return "неверный порт почтового сервера: "_a + AnsiString(port);
}

// Splits on "," and ";" outside quotes and brackets. For example, 'A <a@x>; "B, C" <b@y>,, c@z'
// gives a@x, b@y and c@z: the quoted comma does not split, and the empty piece is dropped.
std::vector<AnsiString> ParseRecipients(std::string_view list) {
  std::vector<AnsiString> recipients;
  auto take = [&](std::string_view piece) {
    AnsiString entry = rtl::Trim(AnsiString(piece));
    // "Name <address>": the address alone goes on; anything else stays whole, so that the
    // address check refuses what is malformed.
    const auto open = entry.find('<');
    // Only an entry that ends in ">" and has a single "<" is cut; "a<b<c>" stays whole and later
    // fails CheckAddress on its "<".
    if (open != AnsiString::npos && entry.back() == '>' &&
        entry.find('<', open + 1) == AnsiString::npos)
      entry = entry.substr(open + 1, entry.size() - open - 2);
    if (!entry.empty()) recipients.push_back(entry);
  };
  // Separators inside a quoted name or an angle-bracketed address do not split.
  bool quoted = false;
  bool bracketed = false;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    // A quote inside brackets does not toggle quoting, and brackets inside quotes do not count.
    if (c == '"' && !bracketed)
      quoted = !quoted;
    else if (c == '<' && !quoted)
      bracketed = true;
    else if (c == '>' && !quoted)
      bracketed = false;
    else if ((c == ',' || c == ';') && !quoted && !bracketed) {
      take(list.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  take(list.substr(begin));
  return recipients;
}

void TSmtpClient::Send(const TMailMessage& message) const {
  StartCurl();
  // The port and every address are checked before any handle is made, so bad input throws without
  // touching the network.
  if (Port < 1 || Port > 65535) throw EMailError(InvalidPortReason(std::to_string(Port)));
  CheckAddress(message.FromAddress);
  if (message.Recipients.empty()) throw EMailError("не указан ни один получатель"_a);
  for (const AnsiString& recipient : message.Recipients) CheckAddress(recipient);

  CurlPtr<CURL> easy(curl_easy_init());
  if (!easy) throw EMailError(OutOfMemory());
  CURL* e = easy.get();

  // The host goes through the URL parser as a host alone, so it cannot bring a path, a user
  // or another scheme.
  CurlPtr<CURLU> url(curl_url());
  if (!url) throw EMailError(OutOfMemory());
  const AnsiString badHost = "неверное имя почтового сервера: "_a + Host;
  Check(curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0), badHost);
  Check(curl_url_set(url.get(), CURLUPART_HOST, rtl::ToUtf8(Host).c_str(), 0), badHost);
  Check(curl_url_set(url.get(), CURLUPART_PORT, std::to_string(Port).c_str(), 0), badHost);
  Set(e, CURLOPT_CURLU, url.get());
  Set(e, CURLOPT_PROTOCOLS_STR, "smtp");
  Set(e, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
  // libcurl uses no signals for its time-outs.
  Set(e, CURLOPT_NOSIGNAL, 1L);

  Set(e, CURLOPT_OPENSOCKETFUNCTION, &OpenConnectedSocket);
  Set(e, CURLOPT_OPENSOCKETDATA, const_cast<TSmtpClient*>(this));
  Set(e, CURLOPT_SOCKOPTFUNCTION, &AlreadyConnected);
  Set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(TransferTimeout.count()));
  Set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(TransferTimeout.count()));
  // Whole seconds, at least 1: a ReplyTimeout of 0 still waits one second.
  Set(e, CURLOPT_SERVER_RESPONSE_TIMEOUT,
      static_cast<long>(std::max<long long>(ReplyTimeout.count(), 1)));

  Set(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (!CaFile.empty()) Set(e, CURLOPT_CAINFO, CaFile.c_str());
  Set(e, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  Set(e, CURLOPT_USERNAME, Username.c_str());
  Set(e, CURLOPT_PASSWORD, Password.c_str());

  // Envelope addresses go in angle brackets, as the MAIL FROM and RCPT TO commands take them.
  const std::string from = "<" + message.FromAddress + ">";
  Set(e, CURLOPT_MAIL_FROM, from.c_str());
  StringList recipients;
  std::string to;
  for (const AnsiString& recipient : message.Recipients) {
    recipients.Append("<" + recipient + ">");
    // The To field joins the bare addresses, so two recipients give "To: a@x, b@y".
    to += (to.empty() ? "" : ", ") + recipient;
  }
  // libcurl keeps only the pointer, so recipients and headers must live until perform returns.
  Set(e, CURLOPT_MAIL_RCPT, recipients.Get());

  StringList headers;
  headers.Append(DateHeader(std::time(nullptr)));
  headers.Append("From: " + DisplayName(message.FromName) + " <" + message.FromAddress + ">");
  headers.Append("To: " + to);
  headers.Append("Subject: " + UnstructuredText(message.Subject));
  // For SMTP, libcurl takes the message's header fields from this list.
  Set(e, CURLOPT_HTTPHEADER, headers.Get());
  CurlPtr<curl_mime> body = BuildBody(e, message);
  Set(e, CURLOPT_MIMEPOST, body.get());

  // Zeroed, so a failure without detail passes empty text and gets only the code's reason.
  char reason[CURL_ERROR_SIZE] = {};
  Set(e, CURLOPT_ERRORBUFFER, reason);
  const CURLcode result = curl_easy_perform(e);
  if (result != CURLE_OK) throw EMailError(ReasonOf(result, reason));
}

}  // namespace mail
