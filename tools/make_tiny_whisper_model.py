#!/usr/bin/python3
"""Writes a tiny multilingual whisper model in the ggml format, with random weights.

    make_tiny_whisper_model.py OUT.bin

The model has the full multilingual vocabulary (51865 tokens, so `-l th`
loads), one encoder and one decoder layer and a width of 64: a few MB. Its
text is noise; it exists so the local transcription road can be run end to
end with the real whisper-cli. The weights come from a fixed seed, so the
file is the same on every run.
"""
import array
import random
import struct
import sys

VOCAB, AUDIO_CTX, STATE, HEADS, LAYERS, TEXT_CTX, MELS = 51865, 1500, 64, 1, 1, 448, 80
# Kept in 32-bit floats even though they are matrices, as the loader expects.
FLOAT32_NAMES = {"encoder.conv1.bias", "encoder.conv2.bias", "encoder.positional_embedding",
                 "decoder.positional_embedding"}
THAI_WORDS = ["สวัสดี", "ครับ", "วันนี้", "เรา", "จะ", "มา", "รีวิว", "ร้าน", "กาแฟ", "อร่อย", "มาก", "ค่ะ"]


def main(out):
    rnd = random.Random(1234)

    def floats(n, scale=0.02):
        return array.array("f", (rnd.uniform(-scale, scale) for _ in range(n)))

    with open(out, "wb") as f:
        f.write(struct.pack("<I", 0x67676D6C))
        # hparams; the last value 1 stores matrices as 16-bit floats
        f.write(struct.pack("<11i", VOCAB, AUDIO_CTX, STATE, HEADS, LAYERS, TEXT_CTX, STATE, HEADS, LAYERS, MELS, 1))
        fft_bins = 201
        f.write(struct.pack("<ii", MELS, fft_bins))
        f.write(floats(MELS * fft_bins, 0.01).tobytes())
        # The 256 byte tokens (the decoder needs " "), then Thai words up to
        # the text tokens' end; the loader adds the special tokens itself.
        tokens = [bytes([i]) for i in range(256)]
        tokens += [(" " + THAI_WORDS[i % len(THAI_WORDS)]).encode() for i in range(256, 50257)]
        f.write(struct.pack("<i", len(tokens)))
        for token in tokens:
            f.write(struct.pack("<I", len(token)))
            f.write(token)

        def tensor(name, shape, scale=0.02, fill=None):
            # shape in ggml order: the fastest-moving dimension first
            n = 1
            for d in shape:
                n *= d
            encoded = name.encode()
            half = len(shape) >= 2 and name not in FLOAT32_NAMES
            f.write(struct.pack("<iii", len(shape), len(encoded), 1 if half else 0))
            f.write(struct.pack("<%di" % len(shape), *shape))
            f.write(encoded)
            data = array.array("f", [fill] * n) if fill is not None else floats(n, scale)
            if half:
                f.write(struct.pack("<%de" % n, *data))
            else:
                f.write(data.tobytes())

        def norm(prefix):
            tensor(prefix + ".weight", [STATE], fill=1.0)
            tensor(prefix + ".bias", [STATE], fill=0.0)

        def block(prefix, cross=False):
            norm(prefix + "mlp_ln")
            tensor(prefix + "mlp.0.weight", [STATE, 4 * STATE])
            tensor(prefix + "mlp.0.bias", [4 * STATE])
            tensor(prefix + "mlp.2.weight", [4 * STATE, STATE])
            tensor(prefix + "mlp.2.bias", [STATE])
            for attention in ["attn"] + (["cross_attn"] if cross else []):
                p = prefix + attention
                norm(p + "_ln")
                tensor(p + ".query.weight", [STATE, STATE])
                tensor(p + ".query.bias", [STATE])
                tensor(p + ".key.weight", [STATE, STATE])
                tensor(p + ".value.weight", [STATE, STATE])
                tensor(p + ".value.bias", [STATE])
                tensor(p + ".out.weight", [STATE, STATE])
                tensor(p + ".out.bias", [STATE])

        tensor("encoder.positional_embedding", [STATE, AUDIO_CTX])
        tensor("encoder.conv1.weight", [3, MELS, STATE])
        tensor("encoder.conv1.bias", [1, STATE])
        tensor("encoder.conv2.weight", [3, STATE, STATE])
        tensor("encoder.conv2.bias", [1, STATE])
        norm("encoder.ln_post")
        for i in range(LAYERS):
            block("encoder.blocks.%d." % i)
        tensor("decoder.positional_embedding", [STATE, TEXT_CTX])
        tensor("decoder.token_embedding.weight", [STATE, VOCAB])
        norm("decoder.ln")
        for i in range(LAYERS):
            block("decoder.blocks.%d." % i, cross=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(sys.argv[1])
