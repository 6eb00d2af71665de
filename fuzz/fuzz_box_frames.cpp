// Reads arbitrary bytes as a box data file, frame by frame, as opening a box does. Every frame read as whole
// must encode again and read back as the same key and value; nothing may crash, hang or leak.
#include <cstdint>
#include <cstdlib>

#include "platform/box_error.h"
#include "platform/box_frame.h"

using namespace zembora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const qint64 total = qint64(size);
    qint64 offset = 0;
    boxformat::TextCache texts;
    while (offset < total) {
        const boxformat::FrameRead read = boxformat::readFrame(bytes, total, offset, &texts);
        if (read.status == boxformat::FrameStatus::Stop)
            break;
        if (read.length < 8 || offset + read.length > total)
            std::abort();
        if (read.status == boxformat::FrameStatus::Frame) {
            QByteArray again;
            try {
                again = boxformat::encodeFrame(read.key, read.value ? &*read.value : nullptr);
            } catch (const BoxError &) {
                // Readable but not writable exactly (an integer beyond 2^53): refused, not changed.
            }
            if (!again.isEmpty()) {
                const boxformat::FrameRead back = boxformat::readFrame(again.constData(), again.size(), 0);
                if (back.status != boxformat::FrameStatus::Frame || !(back.key == read.key) || back.value != read.value)
                    std::abort();
            }
        }
        offset += read.length;
    }
    (void)boxformat::decodeValue(bytes, qsizetype(size));
    return 0;
}
