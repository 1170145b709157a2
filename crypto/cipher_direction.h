#pragma once

namespace crypto {

// Direction of a block cipher call. The device library's routines take 0 for
// enciphering and anything else for deciphering; callers convert with
// DirectionFromFlag.
enum class CipherDirection { Encipher = 0, Decipher = 1 };

constexpr CipherDirection DirectionFromFlag(int flag)
{
    return flag == 0 ? CipherDirection::Encipher : CipherDirection::Decipher;
}

} // namespace crypto
