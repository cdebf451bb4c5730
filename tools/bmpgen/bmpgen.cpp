// Writes the six caption-button bitmaps (24-bit, BI_RGB, bottom-up, no colour
// table, 7872 pixels per metre) into the folder given as the only argument.
// Both sets share one design and differ in colour.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Colour = uint32_t;  // 0xRRGGBB
// Every image is this tall, and every Palette array holds one colour per row, row 0 at the top. An
// initialiser with fewer entries would still compile and leave the remaining rows at 0, which is
// black.
const int kRows = 18;

// kStart and kStop fill this by position, so reordering members of the same type compiles without
// complaint and silently swaps colours.
struct Palette {
    Colour fill[kRows];
    // LeftCap takes rows 2 to 15 from here; the outer two rows at each end come from border,
    // capTopLight and lowerLight.
    Colour capFace[kRows];
    Colour capColumn1[kRows];
    Colour arrowFace[kRows];
    Colour border;
    Colour capTopLight;
    Colour lowerLight;       // bottom and right light edges
    Colour arrowLeftLight;
    // Start of a horizontal fade that reaches lowerLight at column 10.
    Colour arrowTopFadeFrom; // row 1 of the arrow end at column 2
    bool arrowSoftLeftCorners;
    bool arrowLightDividerFoot;  // row 16 of the divider carries the light edge
};

const Palette kStart = {
    {0x508E5A, 0xCCE2CF, 0xB1D3B6, 0xACD0B2, 0x9EC8A5, 0x97C49E, 0x8FC097, 0x87BB8F, 0x7EB687,
     0x75B17E, 0x6FAE79, 0x67A971, 0x62A66D, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A},
    {0x508E5A, 0xF0F6F1, 0xB0D2B5, 0xABCFB1, 0x9EC8A5, 0x95C39C, 0x8CBE94, 0x86BB8E, 0x7DB686,
     0x75B17E, 0x6CAC76, 0x67A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A},
    {0x589362, 0x508E5A, 0xF0F6F1, 0xF0F6F1, 0xE8F2EA, 0xE1EEE3, 0xD9E9DC, 0xD0E4D3, 0xC8E0CC,
     0xC3DDC7, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0x508E5A, 0x53905D},
    {0x508E5A, 0xC0DBC4, 0xAFD2B4, 0xABCFB1, 0x9DC8A4, 0x94C29B, 0x8CBE94, 0x83B98B, 0x7AB483,
     0x73B07D, 0x6CAC76, 0x66A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A},
    0x508E5A, 0xF0F6F1, 0xC0DBC4, 0xD0E4D3, 0xC6DFCA, false, false,
};

const Palette kStop = {
    {0xB12803, 0xFFD8D7, 0xFF8E78, 0xFF8E78, 0xFE8B76, 0xFC8470, 0xFA7A67, 0xF76F5E, 0xF36253,
     0xF05549, 0xED483D, 0xE83B32, 0xE52D26, 0xE2211C, 0xDF1512, 0xDD0C0A, 0xFF8E8E, 0xB12803},
    {0xB12803, 0xFFE3E3, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8A75, 0xFC836F, 0xF97967,
     0xF66E5D, 0xF46253, 0xF05547, 0xEC473C, 0xE83A30, 0xE52D25, 0xE2201B, 0xFF8E8E, 0xB12803},
    {0xBD4A2B, 0xB12803, 0xFFE3E3, 0xFFE3E3, 0xFFD6D6, 0xFFC9C9, 0xFFBBBB, 0xFFACAC, 0xFF9E9E,
     0xFF9493, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xB12803, 0xB12803},
    {0xB12803, 0xFF8E8E, 0xFD8872, 0xFB7E6B, 0xF56958, 0xF25B4D, 0xEE4F42, 0xEA4137, 0xE6332B,
     0xE32720, 0xE01B17, 0xDE100D, 0xDB0706, 0xD90101, 0xD90000, 0xD90000, 0xFF8E8E, 0xB12803},
    0xB12803, 0xFFE3E3, 0xFF8E8E, 0xFFBCBC, 0xFF9798, true, true,
};

const Colour kWhite = 0xFFFFFF;

// Linear mix of two colours, t in [0, den].
Colour Mix(Colour a, Colour b, int t, int den)
{
    // Each 8-bit channel is mixed on its own so that no carry crosses into its neighbour. Adding
    // den / 2 rounds to nearest: blue 0x5A to 0xC4 at 1/3 gives (90 * 2 + 196 + 1) / 3 = 125, or
    // 0x7D.
    Colour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= (Colour)((ca * (den - t) + cb * t + den / 2) / den) << shift;
    }
    return out;
}

// Pixels are stored row by row, so the vector must hold width * kRows entries; Write relies on
// that size.
struct Image {
    int width;
    std::vector<Colour> pixels;  // row 0 at the top
    // No bounds check. It returns a writable reference and is not const, which is why Write takes
    // its Image by value.
    Colour& at(int row, int col) { return pixels[row * width + col]; }
};

Image Fill(const Palette& p)
{
    Image image{1, std::vector<Colour>(kRows)};
    for (int r = 0; r < kRows; ++r)
        image.at(r, 0) = p.fill[r];
    return image;
}

Image LeftCap(const Palette& p)
{
    Image image{6, std::vector<Colour>(6 * kRows)};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 6; ++c) {
            Colour colour;
            // Tested before the border rows, because this column supplies its own colours for all
            // 18 rows, including the top and bottom.
            if (c == 1)
                colour = p.capColumn1[r];  // rows 0 and 17 are the softened corners
            else if (c == 0 || r == 0 || r == kRows - 1)
                colour = p.border;
            else if (r == 1)
                colour = p.capTopLight;
            else if (r == kRows - 2)
                colour = p.lowerLight;
            else
                colour = p.capFace[r];
            image.at(r, c) = colour;
        }
    }
    return image;
}

// A downward triangle centred on column 9, the middle of the 19 columns: 7, 5, 3 and then 1 pixel
// wide over rows 7 to 10.
bool InArrow(int r, int c)
{
    switch (r) {
    case 7: return c >= 6 && c <= 12;
    case 8: return c >= 7 && c <= 11;
    case 9: return c >= 8 && c <= 10;
    case 10: return c == 9;
    default: return false;
    }
}

Image ArrowEnd(const Palette& p)
{
    const int width = 19, last = kRows - 1;
    Image image{width, std::vector<Colour>(width * kRows)};
    // One third of the way from the border to the light edge; for kStart this gives 0x75A87D.
    const Colour soft = Mix(p.border, p.lowerLight, 1, 3);
    // The first matching branch wins, so the order matters: the divider in column 0 overrides the
    // top and bottom rows, and the borders override the light edges. Column 17 turns to border in
    // rows 1 and 16, which rounds the right corners. In row 1, columns 0 and 1 are already
    // handled, so the fade weight c - 2 runs from 0 to 7 and is never negative.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < width; ++c) {
            Colour colour;
            if (c == 0)
                colour = (r == last - 1 && p.arrowLightDividerFoot) ? p.lowerLight : p.border;
            else if (r == 0 || r == last)
                colour = (c == width - 1 || (c == 1 && p.arrowSoftLeftCorners)) ? soft : p.border;
            else if (c == width - 1)
                colour = p.border;
            else if (c == width - 2 && (r == 1 || r == last - 1))
                colour = p.border;
            else if (c == 1)
                colour = p.arrowLeftLight;
            else if (r == 1)
                colour = c >= 10 ? p.lowerLight : Mix(p.arrowTopFadeFrom, p.lowerLight, c - 2, 8);
            else if (c == width - 2 || r == last - 1)
                colour = p.lowerLight;
            else if (InArrow(r, c))
                colour = kWhite;
            else
                colour = p.arrowFace[r];
            image.at(r, c) = colour;
        }
    }
    return image;
}

// Low byte first, as BMP requires, whatever the byte order of the host.
void Put16(std::vector<uint8_t>& out, uint32_t v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { Put16(out, v & 0xFFFF); Put16(out, v >> 16); }

bool Write(const std::string& path, Image image)
{
    // BMP rows are padded to a multiple of 4 bytes: widths 1, 6 and 19 need 3, 18 and 57 bytes and
    // become 4, 20 and 60.
    const int stride = (image.width * 3 + 3) & ~3;
    const uint32_t imageSize = stride * kRows;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // File header, info header and pixels; the 19-column image comes to 14 + 40 + 1080 = 1134
    // bytes.
    Put32(out, 14 + 40 + imageSize);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);              // BITMAPINFOHEADER
    Put32(out, image.width);
    Put32(out, kRows);           // positive: bottom-up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);               // BI_RGB
    Put32(out, imageSize);
    Put32(out, 7872);
    Put32(out, 7872);
    Put32(out, 0);
    Put32(out, 0);
    // The positive height above promises the bottom row first, so the top-down image is walked
    // backwards.
    for (int r = kRows - 1; r >= 0; --r) {
        for (int c = 0; c < image.width; ++c) {
            Colour colour = image.at(r, c);
            // Pixels are stored blue, green, red.
            out.push_back(colour & 0xFF);
            out.push_back((colour >> 8) & 0xFF);
            out.push_back((colour >> 16) & 0xFF);
        }
        for (int pad = image.width * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed first, so it is released even after a short write. A failed close counts
    // as an error because buffered data may only reach the disk then.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bmpgen <output folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // The chain stops at the first failure, leaving files already written in place. The folder
    // must exist, since fopen does not create it.
    bool ok = Write(dir + "start_fill.bmp", Fill(kStart)) && Write(dir + "stop_fill.bmp", Fill(kStop)) &&
              Write(dir + "start_left.bmp", LeftCap(kStart)) && Write(dir + "stop_left.bmp", LeftCap(kStop)) &&
              Write(dir + "start_arrow.bmp", ArrowEnd(kStart)) && Write(dir + "stop_arrow.bmp", ArrowEnd(kStop));
    if (!ok) {
        std::fprintf(stderr, "bmpgen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
