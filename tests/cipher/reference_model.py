#!/usr/bin/env python3
"""Second, independent model of the entry cipher, written apart from the C++.

It computes the tables of pi itself, runs the block function with its real
round function over full S-boxes (the C++ uses only the XOR mask), runs the
key schedule through the S-boxes, and uses Python's own Base64 and cp1252.
Its output is the source of the known-answer vectors in the cipher tests.

    python3 tests/cipher/reference_model.py
"""
import base64
import hashlib

M = 0xFFFFFFFF


def pi_fraction_words(count):
    """The first `count` 32-bit words of the hexadecimal fraction of pi."""
    bits = count * 32 + 64
    one = 1 << bits

    def arctan_inv(x):
        total = term = one // x
        n, sign = 1, -1
        while term:
            term //= x * x
            n += 2
            total += sign * (term // n)
            sign = -sign
        return total

    pi = 4 * (4 * arctan_inv(5) - arctan_inv(239))
    frac = (pi - 3 * one) >> 64
    return [(frac >> (32 * (count - 1 - i))) & M for i in range(count)]


PI = pi_fraction_words(18 + 4 * 256)
P_INIT = PI[:18]
S_INIT = [PI[18 + 256 * k:18 + 256 * (k + 1)] for k in range(4)]


# ---- block function, with the real round function ------------------------

def F(S, x):
    return ((((S[0][x >> 24] + S[1][(x >> 16) & 255]) & M) ^ S[2][(x >> 8) & 255])
            + S[3][x & 255]) & M


def encipher_words(P, S, L, R):
    L0, R0 = L, R
    L ^= P[0]
    for i in range(1, 16, 2):
        R ^= P[i] ^ F(S, L0)
        L ^= P[i + 1] ^ F(S, R0)
    R ^= P[17]
    return L, R


def decipher_words(P, S, L, R):
    L0, R0 = L, R
    R ^= P[17]
    for i in range(16, 0, -2):
        L ^= P[i] ^ F(S, R0)
        R ^= P[i - 1] ^ F(S, L0)
    L ^= P[0]
    return L, R


class Cipher:
    def __init__(self, key16):
        assert len(key16) == 16
        self.key = bytes(key16)
        P = list(P_INIT)
        S = [list(s) for s in S_INIT]
        for i in range(18):
            j = 4 * i
            word = 0
            for k in range(4):
                word = (word << 8) | key16[(j + k) % 16]
            P[i] ^= word
        L = R = 0
        for i in range(0, 18, 2):
            L, R = encipher_words(P, S, L, R)
            P[i], P[i + 1] = L, R
        # The chain runs on through the S-boxes, as in the published schedule.
        for k in range(4):
            for j in range(0, 256, 2):
                L, R = encipher_words(P, S, L, R)
                S[k][j], S[k][j + 1] = L, R
        self.P, self.S = P, S

    def block(self, data8, encipher):
        L = int.from_bytes(data8[0:4], 'little')
        R = int.from_bytes(data8[4:8], 'little')
        L, R = (encipher_words if encipher else decipher_words)(self.P, self.S, L, R)
        return L.to_bytes(4, 'little') + R.to_bytes(4, 'little')

    def encrypt_string(self, plain):
        n = len(plain)
        out = bytearray()
        for b in range(n // 8):
            out += self.block(plain[8 * b:8 * b + 8], True)
        last = bytearray(8)
        rest = plain[8 * (n // 8):]
        last[:len(rest)] = rest
        last[7] = n % 8
        out += self.block(bytes(last), True)
        return base64.b64encode(bytes(out))

    def decrypt_string(self, text):
        data = base64.b64decode(text, validate=True)
        m = len(data)
        assert m >= 8 and m % 8 == 0
        out = bytearray()
        for b in range(m // 8 - 1):
            out += self.block(data[8 * b:8 * b + 8], False)
        last = self.block(data[m - 8:], False)
        assert last[7] <= 7
        out += last[:last[7]]
        return bytes(out)


# ---- pass-phrase digest ---------------------------------------------------

def mix(AA, BB, CC, DD):
    AA = (AA + DD) & M; DD = (DD + AA) & M; AA ^= AA >> 7
    BB = (BB + AA) & M; AA = (AA + BB) & M; BB ^= (BB << 13) & M
    CC = (CC + BB) & M; BB = (BB + CC) & M; CC ^= CC >> 17
    DD = (DD + CC) & M; CC = (CC + DD) & M; DD ^= (DD << 9) & M
    AA = (AA + DD) & M; DD = (DD + AA) & M; AA ^= AA >> 3
    BB = (BB + AA) & M; AA = (AA + BB) & M; BB ^= (BB << 7) & M
    CC = (CC + BB) & M; BB = (BB + CC) & M; CC ^= DD >> 15
    DD = (DD + CC) & M; CC = (CC + DD) & M; DD ^= (DD << 11) & M
    return AA, BB, CC, DD


def words_le(b):
    return [int.from_bytes(b[4 * i:4 * i + 4], 'little') for i in range(len(b) // 4)]


def bytes_le(words):
    return b''.join(w.to_bytes(4, 'little') for w in words)


def digest_round_keys(key16):
    W = words_le(key16)
    keys = []
    for s in (0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC):
        a, b, c, d, e, f, g, h = W[0], s, W[1], s, W[2], s, W[3], s
        for _ in range(8):
            a ^= (b << 11) & M; d = (d + a) & M; b = (b + c) & M
            b ^= c >> 2;        e = (e + b) & M; c = (c + d) & M
            c ^= (d << 8) & M;  f = (f + c) & M; d = (d + e) & M
            d ^= e >> 16;       g = (g + d) & M; e = (e + f) & M
            e ^= (f << 10) & M; h = (h + e) & M; f = (f + g) & M
            f ^= g >> 4;        a = (a + f) & M; g = (g + h) & M
            g ^= (h << 8) & M;  b = (b + g) & M; h = (h + a) & M
            h ^= a >> 9;        c = (c + h) & M; a = (a + b) & M
        keys += [a, b, c, d, e, f, g, h]
    return [(keys[2 * r], keys[2 * r + 1]) for r in range(16)]


def digest_encipher_block(block16, round_keys, rounds):
    rounds = max(4, min(16, rounds))
    B = words_le(block16)
    right, left = (B[0], B[1]), (B[2], B[3])
    for r in range(rounds):
        AA, BB, CC, DD = mix(right[0], round_keys[r][0], right[1], round_keys[r][1])
        AA, CC, BB, DD = CC, AA, DD, BB
        AA, BB, CC, DD = mix(AA, BB, CC, DD)
        work = (left[0] ^ AA ^ BB, left[1] ^ CC ^ DD)
        left, right = right, work
    return bytes_le([left[0], left[1], right[0], right[1]])


def derive_key(phrase_bytes):
    digest = bytearray(b''.join(w.to_bytes(4, 'big') for w in PI[:64]))
    state = {'di': 0, 'ki': 0, 'key': bytearray(bytes_le([0x55555555] * 4))}

    def feed(b):
        digest[state['di']] ^= b
        state['di'] = (state['di'] + 1) % 256
        state['key'][state['ki']] ^= b
        state['ki'] += 1
        if state['ki'] == 8:
            K = words_le(state['key'])
            AA, BB, CC, DD = K[3], K[2], K[1], K[0]
            for _ in range(4):
                AA, BB, CC, DD = mix(AA, BB, CC, DD)
            state['key'] = bytearray(bytes_le([AA, BB, CC, DD]))
            state['ki'] = 0

    for b in phrase_bytes:
        feed(b)
    pad = bytes([1, 0, 0, 0, 0, 0, 0, 0])
    for b in pad[:8 - state['ki']]:
        feed(b)
    rk = digest_round_keys(bytes(state['key']))
    out = b''.join(digest_encipher_block(bytes(digest[16 * i:16 * i + 16]), rk, 8)
                   for i in range(16))
    return out[:16]


# ---- vectors --------------------------------------------------------------

def main():
    table = b''.join(w.to_bytes(4, 'big') for w in PI[:64])
    print('pi table sha256', hashlib.sha256(table).hexdigest())
    print('pi word 63 %08X' % PI[63])

    phrases = ['[bxPanelFrame]', '', 'a', 'abcdefg', 'abcdefgh', 'abcdefghi',
               'Grüße – €uro', 'x' * 300]
    for p in phrases:
        key = derive_key(p.encode('cp1252'))
        c = Cipher(key)
        mask = c.block(bytes(8), True)
        print(repr(p[:20]), len(p), 'key', key.hex(), 'mask', mask.hex())

    default = Cipher(derive_key(b'[bxPanelFrame]'))
    other = Cipher(derive_key('Grüße – €uro'.encode('cp1252')))
    texts = [b'', b'12345', b'{\\rtf1 Hello}', b'ABCDEFGHABCDEFGH' * 2 + b'!']
    for t in texts:
        for name, c in (('default', default), ('other', other)):
            s = c.encrypt_string(t + b'qlr')
            assert c.decrypt_string(s) == t + b'qlr'
            print(name, repr(t), s.decode())

    # A long text: (i * 7 + 3) mod 256 for i = 0 .. 79999, marker appended.
    big = bytes((i * 7 + 3) % 256 for i in range(80000)) + b'qlr'
    s = default.encrypt_string(big)
    print('big text: base64 length', len(s), 'sha256', hashlib.sha256(s).hexdigest())


if __name__ == '__main__':
    main()
