/*
 * Turns a player's credentials and numbers into the form fields of one accounts request, which a
 * caller then encodes and posts. The request type decides which of the encrypted credentials go
 * in. Building a form changes nothing in the player, so a test sets pid and did2 itself before a
 * request that depends on them.
 */
#pragma once
// A player of the tests: accounts requests built as the game builds them.
#include <string>

#include "protocol/Accounts.h"
#include "protocol/Form.h"
#include "protocol/Shared.h"
#include "protocol/qEncryption.h"

namespace server::testing {

// Builds accounts requests as the game does, with the device proof of the server's rules.
struct Player {
  std::string email;
  std::string pwd;
  std::string deviceId;
  // Until a test sets them, both numbers go out as the text "-1".
  int pid = -1;
  int did2 = -1;

  protocol::FormFields Form(protocol::QuorvinCommon::RequestType type,
                            const std::string& data = "") const {
    namespace sh = protocol::shared;
    using protocol::qEncryption;
    using protocol::QuorvinCommon;
    protocol::FormFields f;
    f.Add(std::string(QuorvinCommon::KeyNameReqType), std::to_string(static_cast<int>(type)));
    f.Add(std::string(QuorvinCommon::KeyNameReqData), data);
    f.Add(std::string(QuorvinCommon::KeyNameGid), std::string(sh::kGid));
    f.Add(std::string(QuorvinCommon::KeyNamePid), std::to_string(pid));
    f.Add(std::string(QuorvinCommon::KeyNameDid2), std::to_string(did2));
    f.Add(std::string(QuorvinCommon::KeyNameAccessKey),
          qEncryption::Encrypt(sh::kAccessObjectName, sh::kAccessObjectKey));
    using RT = QuorvinCommon::RequestType;
    // RetrievePwd carries the email but neither password nor device identifier; SetSave carries
    // the device identifier but neither of the other two.
    if (type == RT::RegisterNewUser || type == RT::RetrievePwd || type == RT::LoginWithPwd)
      f.Add(std::string(QuorvinCommon::KeyNameEmail), qEncryption::Encrypt(email, sh::kEmailKey));
    if (type == RT::RegisterNewUser || type == RT::LoginWithPwd)
      f.Add(std::string(QuorvinCommon::KeyNamePwd), qEncryption::Encrypt(pwd, sh::kPwdKey));
    if (type != RT::RetrievePwd)
      f.Add(std::string(QuorvinCommon::KeyNameDeviceId),
            qEncryption::Encrypt(deviceId, sh::kDeviceIdKey));
    if (type == RT::SetSave) f.Add(std::string(QuorvinCommon::KeyNameSavenumber), "0");
    return f;
  }
};

}  // namespace server::testing
