// The accounts API: one form post per request, one answer list back (see docs/accounts.md).
//
// Gid, the access key and the scramble keys ship in every copy of the game, so they only
// tell the game's wire format from noise. Who a request may act for is decided by the
// password (argon2id hashes) and by the device proof: device-checked requests carry the
// scrambled device identifier, and act only when its hash is registered as (Pid, Did2).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <set>

#include "protocol/Accounts.h"
#include "protocol/Form.h"
#include "protocol/qEncryption.h"
#include "server/Services.h"

namespace server {
namespace {

using protocol::FormFields;
using protocol::MakeAnswerList;
using protocol::QuorvinCommon;
using RequestType = QuorvinCommon::RequestType;

// Compared with the size of the unscrambled text, so it counts UTF-8 bytes.
constexpr size_t kMinDeviceIdLength = 16;

// The outcome travels in `code` while the HTTP status stays 200, in contrast to Refuse.
WebAnswer List(RequestType type, int code, std::vector<std::string> items = {}) {
  return {200, MakeAnswerList(type, code, items)};
}

// An answer the game reports as a server error: an HTTP failure.
WebAnswer Refuse(int status, const char* reason) {
  return {status, "refused", "text/plain; charset=utf-8", reason};
}

// A save is 100 KB and more, checked on every SetSave: sixteen characters at a time, by
// comparisons the compiler turns into vector instructions, and the rest one by one.
bool IsBase64Text(std::string_view text) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  using Mask = signed char __attribute__((vector_size(16)));
  // Only the set of characters is tested, not the length or the place of the padding; an empty
  // text passes.
  size_t i = 0;
  Mask bad{};
  // There is no early exit: failures gather in `bad`, which is looked at once after the loop.
  for (; i + sizeof(Bytes) <= text.size(); i += sizeof(Bytes)) {
    Bytes v;
    std::memcpy(&v, text.data() + i, sizeof v);
    // Either letter case: with bit 5 set, 'A'..'Z' become 'a'..'z' and nothing else does.
    const Bytes folded = v | 0x20;
    // The lanes are unsigned, so a character below the start of a range wraps round and fails the
    // comparison: '.' - '0' is 254, not less than 10. A true comparison sets all bits of its lane,
    // and the ~ leaves accepted lanes at zero.
    bad |= ~(((folded - 'a') < 26) | ((v - '0') < 10) | (v == '+') | (v == '/') | (v == '='));
  }
  for (size_t k = 0; k < sizeof(Mask); ++k)
    if (bad[k] != 0) return false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '+' && c != '/' && c != '=') return false;
  }
  return true;
}

// A missing field and an empty one look the same here; where presence matters, the form itself has
// to be asked.
std::string Field(const FormFields& form, std::string_view name) {
  const std::string* v = form.Find(name);
  return v ? *v : std::string();
}

// Nullopt covers both a missing field and one that does not decrypt. A field that is present but
// empty gives an empty text.
std::optional<std::string> Unscramble(const FormFields& form, std::string_view name, int key) {
  const std::string* v = form.Find(name);
  if (!v) return std::nullopt;
  return protocol::qEncryption::Decrypt(*v, static_cast<uint16_t>(key));
}

// Answers one request. It keeps references to the services, the form and the client text, so it
// must not outlive them; HandleAccounts builds it as a temporary and calls Run at once. The
// private readers unscramble and check a field each time they are called and keep nothing.
class AccountsRequest {
 public:
  AccountsRequest(Services& s, const FormFields& form, const std::string& client)
      : s_(s), form_(form), client_(client) {}

  // The first four types find the account by e-mail address or device and ignore pid and did2; the
  // next five prove themselves with both in Checked.
  WebAnswer Run(RequestType type, int32_t pid, int32_t did2) {
    switch (type) {
      case RequestType::RegisterNewUser:
        return Register();
      case RequestType::LoginWithPwd:
        return Login();
      case RequestType::RetrievePwd:
        return Retrieve();
      case RequestType::CheckDeviceId:
        return CheckDevice();
      case RequestType::GetSavenumber:
      case RequestType::GetSave:
      case RequestType::SetSave:
      case RequestType::DeleteAccount:
      case RequestType::RemoveDevice:
        return Checked(type, pid, did2);
      // The type is cast from the number in the request, so values that name no handled type
      // arrive here.
      default:
        return List(type, -1);
    }
  }

 private:
  // The hash of the request's device, or nullopt when it names no device: fewer than 16
  // characters, or fewer than two different ones (the game sends "0" when it has none).
  std::optional<std::string> DeviceHash() const {
    std::optional<std::string> id =
        Unscramble(form_, QuorvinCommon::KeyNameDeviceId, s_.settings.deviceIdKey);
    if (!id || id->size() < kMinDeviceIdLength) return std::nullopt;
    // Sixteen zeros are long enough but hold a single distinct character, so they do not name a
    // device.
    if (std::set<char>(id->begin(), id->end()).size() < 2) return std::nullopt;
    // The store is given this hash and not the identifier. Devices registered under one
    // deviceHashKey will not be found under another.
    return KeyedHash(s_.settings.deviceHashKey, *id);
  }

  std::optional<std::string> Email() const {
    std::optional<std::string> email =
        Unscramble(form_, QuorvinCommon::KeyNameEmail, s_.settings.emailKey);
    if (!email || !protocol::IsValidEmailAddress(*email)) return std::nullopt;
    // Registration and look-ups all go through this form of the address; leaving it out in one of
    // them could make one address name two accounts.
    return protocol::NormaliseEmail(*email);
  }

  std::optional<std::string> Password() const {
    std::optional<std::string> pwd =
        Unscramble(form_, QuorvinCommon::KeyNamePwd, s_.settings.pwdKey);
    // Lengths of exactly 5 and 128 bytes are accepted. The upper bound also limits the work given
    // to the hasher.
    if (!pwd || pwd->size() < 5 || pwd->size() > 128) return std::nullopt;
    return pwd;
  }

  // `what` is part of the key, as in "login:" plus the client, so logins, retrievals and device
  // checks are counted apart.
  bool AddressAllows(const char* what) {
    if (s_.perAddress.Allow(std::string(what) + ":" + client_)) return true;
    s_.metrics.Refused("address");
    return false;
  }

  // Runs `work` while holding one of the hash slots; false when none frees up in time.
  template <typename F>
  bool WithHashSlot(F&& work) {
    // A request waits at most two seconds for a slot, after which the callers answer 503.
    if (!s_.hashSlots.try_acquire_for(std::chrono::seconds(2))) {
      s_.metrics.Refused("hash_slots");
      return false;
    }
    // The destructor gives the slot back even when `work` throws. It must be built after the slot
    // is taken, or a slot that was never held would be released.
    struct Release {
      std::counting_semaphore<1024>& slots;
      ~Release() { slots.release(); }
    } release{s_.hashSlots};
    work();
    return true;
  }

  // Both callers come here only after the store has accepted the hash, so a failed change mails no
  // password.
  void Mail(const std::string& to, const char* subject, const char* intro, const std::string& pwd) {
    s_.outbox.Put(to, subject,
                  std::string(intro) + "\r\n\r\nYour password: " + pwd +
                      "\r\n\r\nEnter it in the game's accounts panel with this e-mail "
                      "address.\r\nIf you did not ask for this, you can ignore this mail.\r\n",
                  s_.now());
  }

  WebAnswer Register() {
    constexpr RequestType kType = RequestType::RegisterNewUser;
    if (!s_.registrations.Allow(client_)) {
      s_.metrics.Refused("registrations");
      return List(kType, -1);
    }
    std::optional<std::string> email = Email();
    std::optional<std::string> pwd = Password();
    std::optional<std::string> device = DeviceHash();
    if (!email || !pwd || !device) return List(kType, -1);
    // Asked before anything is written and before the costly hash.
    if (!s_.spaceLeft()) return Refuse(503, "disk");
    // This early look-up spares the hash for a taken address; CreateAccount still has the last
    // word.
    if (s_.store.FindAccount(*email)) return List(kType, 0);
    std::string hash;
    if (!WithHashSlot([&] { hash = s_.hasher.Hash(*pwd); })) return Refuse(503, "hash_slots");
    std::optional<DeviceRef> made = s_.store.CreateAccount(*email, hash, *device, s_.now());
    // Another request may have registered the address while this one was hashing, so an empty
    // result gets the same answer as a taken address.
    if (!made) return List(kType, 0);
    Mail(*email, "Your Tessaroon account",
         "Welcome to Tessaroon accounts: your progress is now kept for this address.", *pwd);
    return List(kType, 1, {std::to_string(made->accountId), std::to_string(made->did2)});
  }

  WebAnswer Login() {
    constexpr RequestType kType = RequestType::LoginWithPwd;
    if (!AddressAllows("login")) return List(kType, -3);
    std::optional<std::string> device = DeviceHash();
    if (!device) return List(kType, -3);
    std::optional<std::string> email = Email();
    std::optional<std::string> pwd = Password();
    // A malformed address is answered like an unknown one. A malformed password is not refused
    // here but ends as a failed login below.
    if (!email) return List(kType, 0);
    std::optional<Account> account = s_.store.FindAccount(*email);
    if (!account) return List(kType, 0);
    const int64_t now = s_.now();
    // The lock is tested before any hashing, so even the right password is turned away until the
    // time is reached; at exactly lockedUntil the login goes ahead.
    if (account->lockedUntil > now) {
      s_.metrics.Refused("locked");
      return List(kType, -3);
    }
    bool current = false;
    bool pending = false;
    // Without a usable password no slot is taken, both flags stay false and the attempt is
    // recorded as a failure.
    if (pwd && !WithHashSlot([&] {
          current = s_.hasher.Verify(account->pwdHash, *pwd);
          // The pending hash is tried only when the current one does not match, so one slot may
          // cover two verifications in a row.
          pending =
              !current && account->pendingHash && s_.hasher.Verify(*account->pendingHash, *pwd);
        }))
      return Refuse(503, "hash_slots");
    if (!current && !pending) {
      // The lock time is passed in seconds: 15 minutes become 900. Widening to 64 bits first keeps
      // the product from overflowing an int.
      s_.store.RecordLoginFailure(account->id, now, s_.settings.loginFailures,
                                  int64_t{s_.settings.lockMinutes} * 60);
      return List(kType, -1);
    }
    // `pending` tells the store which password matched: the mail from Retrieve promises that the
    // old one stays valid until a login with the new one.
    s_.store.RecordLoginSuccess(account->id, pending);
    // The device is attached only once the password is proved. The two numbers returned are the
    // pair that later requests send as pid and did2 with the same device.
    const DeviceRef ref = s_.store.AttachDevice(account->id, *device, now);
    return List(kType, 1, {std::to_string(ref.accountId), std::to_string(ref.did2)});
  }

  WebAnswer Retrieve() {
    constexpr RequestType kType = RequestType::RetrievePwd;
    if (!AddressAllows("retrieve")) return List(kType, -1);
    std::optional<std::string> email = Email();
    if (!email) return List(kType, 0);
    std::optional<Account> account = s_.store.FindAccount(*email);
    if (!account) return List(kType, 0);
    if (!s_.spaceLeft()) return Refuse(503, "disk");
    // The plain text goes only into the mail; the store receives its hash.
    const std::string pwd = protocol::GeneratePwd(RandomBelow);
    std::string hash;
    if (!WithHashSlot([&] { hash = s_.hasher.Hash(pwd); })) return Refuse(503, "hash_slots");
    // The new password waits beside the current one: asking for it locks nobody out.
    if (!s_.store.SetPendingPassword(account->id, hash, s_.now(), s_.settings.retrievePerDay)) {
      // When the store declines, the generated password is dropped without being mailed, and the
      // current one is untouched by this method.
      s_.metrics.Refused("retrieve_per_day");
      return List(kType, -1);
    }
    Mail(*email, "Your new Tessaroon password",
         "Here is a new password for your Tessaroon account. Your old password stays valid "
         "until you log in with the new one.",
         pwd);
    return List(kType, 1);
  }

  // Finds the account from the device alone, without a password. Each failure, the address limit
  // included, is answered with 0.
  WebAnswer CheckDevice() {
    constexpr RequestType kType = RequestType::CheckDeviceId;
    if (!AddressAllows("check")) return List(kType, 0);
    std::optional<std::string> device = DeviceHash();
    if (!device) return List(kType, 0);
    std::optional<DeviceRef> ref = s_.store.FindDevice(*device);
    if (!ref) return List(kType, 0);
    // Device and account are read in two separate calls, so the account may be gone by the second.
    std::optional<Account> account = s_.store.FindAccountById(ref->accountId);
    if (!account) return List(kType, 0);
    // The address goes back scrambled with the key that Email uses to read it, so both directions
    // share one format.
    return List(kType, 1,
                {std::to_string(ref->accountId), std::to_string(ref->did2),
                 protocol::qEncryption::Encrypt(account->email,
                                                static_cast<uint16_t>(s_.settings.emailKey))});
  }

  WebAnswer Checked(RequestType type, int32_t pid, int32_t did2) {
    if (!s_.perAccount.Allow("account:" + std::to_string(pid))) {
      s_.metrics.Refused("account");
      return Refuse(429, "account");
    }
    std::optional<std::string> device = DeviceHash();
    // Worked out once, but each case below gives its own answer for it: -2 for the save number, 0
    // for loading, storing and deleting, 1 for removing a device.
    const bool wrong = !device || pid <= 0 || did2 <= 0;
    // The empty text for a missing device is only a filler: no case passes the proof to the store
    // when `wrong` is set.
    const DeviceProof proof{pid, did2, device.value_or("")};
    switch (type) {
      case RequestType::GetSavenumber: {
        std::optional<int64_t> n = wrong ? std::nullopt : s_.store.GetSavenumber(proof);
        return List(type, n ? static_cast<int>(*n) : -2);
      }
      case RequestType::GetSave: {
        auto save = wrong ? std::nullopt : s_.store.GetSave(proof);
        // The result is an optional within an optional. An empty outer one is answered as a failed
        // proof; an empty inner one means there is no save yet, which is a success with empty data
        // and number 0.
        if (!save) return List(type, 0);
        if (!*save) return List(type, 1, {"", "0"});
        return List(type, 1, {(*save)->data, std::to_string((*save)->number)});
      }
      case RequestType::SetSave: {
        // Present: HandleAccounts refuses a form without it.
        const std::string& data = *form_.Find(QuorvinCommon::KeyNameReqData);
        const std::string* number = form_.Find(QuorvinCommon::KeyNameSavenumber);
        // The number must be present and parse, but its value is not used: the store returns the
        // number that goes into the answer.
        if (!number || !protocol::ParseDecimal32(*number)) return Refuse(400, "fields");
        if (static_cast<int64_t>(data.size()) > s_.settings.saveBytes || !IsBase64Text(data))
          return Refuse(400, "save");
        // Tested after the format checks, so a malformed save gets a 400 whether or not the device
        // is known.
        if (wrong) return List(type, 0);
        if (!s_.spaceLeft()) return Refuse(503, "disk");
        std::optional<int64_t> n = s_.store.SetSave(proof, data, s_.now());
        if (!n) return List(type, 0);
        return List(type, 1, {std::to_string(*n)});
      }
      case RequestType::DeleteAccount:
        // The && keeps the store from being called with a proof already known to be wrong.
        return List(type, !wrong && s_.store.DeleteAccount(proof) ? 1 : 0);
      case RequestType::RemoveDevice:
        // A wrong device is not attached: the state the player wants holds already.
        if (!wrong) s_.store.RemoveDevice(proof);
        return List(type, 1);
      default:
        return List(type, -1);
    }
  }

  Services& s_;
  const FormFields& form_;
  const std::string& client_;
};

}  // namespace

// Checks run from the form as a whole to its meaning: decoding, field sizes, the game's
// identifiers, the numbers, and only then the request itself. An early refusal therefore costs no
// store access and no hashing.
WebAnswer HandleAccounts(Services& services, std::string_view body, const std::string& client) {
  std::optional<FormFields> form = protocol::DecodeForm(body);
  if (!form) return Refuse(400, "form");
  const int64_t fieldCap = services.settings.fieldBytes;
  for (const auto& [name, value] : form->All()) {
    // The limit for this field depends on the request type, which has not been read yet; it is
    // checked further down.
    if (name == QuorvinCommon::KeyNameReqData) continue;
    if (static_cast<int64_t>(value.size()) > fieldCap) return Refuse(413, "field_size");
  }
  std::optional<std::string> access =
      Unscramble(*form, QuorvinCommon::KeyNameAccessKey, services.settings.accessObjectKey);
  if (!EqualInConstantTime(Field(*form, QuorvinCommon::KeyNameGid), services.settings.gid) ||
      !access || !EqualInConstantTime(*access, services.settings.accessObject))
    return Refuse(403, "access_key");
  const std::optional<int32_t> type =
      protocol::ParseDecimal32(Field(*form, QuorvinCommon::KeyNameReqType));
  const std::optional<int32_t> pid =
      protocol::ParseDecimal32(Field(*form, QuorvinCommon::KeyNamePid));
  const std::optional<int32_t> did2 =
      protocol::ParseDecimal32(Field(*form, QuorvinCommon::KeyNameDid2));
  // All three numbers must parse even for types that ignore pid and did2. The data field may be
  // empty but must exist, because it is dereferenced without a test below and in Checked.
  if (!type || !pid || !did2 || !form->Has(QuorvinCommon::KeyNameReqData))
    return Refuse(400, "fields");
  const std::string* data = form->Find(QuorvinCommon::KeyNameReqData);
  // SetSave is exempt because Checked holds its data to saveBytes instead.
  if (*type != static_cast<int>(RequestType::SetSave) &&
      static_cast<int64_t>(data->size()) > fieldCap)
    return Refuse(413, "field_size");
  return AccountsRequest(services, *form, client).Run(static_cast<RequestType>(*type), *pid, *did2);
}

// The limiters take a rate per second and a burst: 30 account requests a minute become 0.5 a
// second with a burst of 30. Dividing by 60.0 keeps the fraction that integer division would cut
// to 0. The clamp keeps the slot count from 1 to the semaphore's maximum of 1024: with 0 no hash
// could ever run. spaceLeft reports room until it is replaced.
Services::Services(const Settings& s, Store& st, Outbox& out, Metrics& m)
    : settings(s),
      store(st),
      outbox(out),
      metrics(m),
      hasher(s.pwhashOps, s.pwhashMemMib),
      hashSlots(std::clamp(s.pwhashParallel, 1, 1024)),
      perAddress(s.requestsPerSecond, s.requestBurst),
      perAccount(s.accountRequestsPerMinute / 60.0, s.accountRequestsPerMinute),
      registrations(s.registrationsPerHour / 3600.0, s.registrationsPerHour),
      spaceLeft([] { return true; }) {}

}  // namespace server
