// The button's design as its six bitmaps carry it: their sizes, and the
// colours (0xRRGGBB, top row first) of the columns that the tests sample.
#pragma once
#include "resource.h"

enum {
    DESIGN_HEIGHT = 18,
    FILL_WIDTH = 1,
    LEFT_CAP_WIDTH = 6,
    ARROW_END_WIDTH = 19,
    CAP_FACE_COLUMN = 3,     // a column of the cap's face, clear of its rounded edge
    ARROW_FACE_COLUMN = 14,  // a column of the arrow end right of the triangle
    WHITE = 0xFFFFFF,
};

struct DesignColumn {
    int id;        // bitmap resource
    int width;     // of the bitmap
    int column;    // the column sampled
    unsigned rows[DESIGN_HEIGHT];
};

const DesignColumn kStartFill = {IDB_START_FILL, FILL_WIDTH, 0, {0x508E5A, 0xCCE2CF, 0xB1D3B6,
    0xACD0B2, 0x9EC8A5, 0x97C49E, 0x8FC097, 0x87BB8F, 0x7EB687, 0x75B17E, 0x6FAE79, 0x67A971,
    0x62A66D, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A}};
const DesignColumn kStartCapFace = {IDB_START_LEFT, LEFT_CAP_WIDTH, CAP_FACE_COLUMN, {0x508E5A,
    0xF0F6F1, 0xB0D2B5, 0xABCFB1, 0x9EC8A5, 0x95C39C, 0x8CBE94, 0x86BB8E, 0x7DB686, 0x75B17E,
    0x6CAC76, 0x67A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A}};
const DesignColumn kStartCapEdge = {IDB_START_LEFT, LEFT_CAP_WIDTH, 1, {0x589362, 0x508E5A,
    0xF0F6F1, 0xF0F6F1, 0xE8F2EA, 0xE1EEE3, 0xD9E9DC, 0xD0E4D3, 0xC8E0CC, 0xC3DDC7, 0xC0DBC4,
    0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0x508E5A, 0x53905D}};
const DesignColumn kStartArrowFace = {IDB_START_ARROW, ARROW_END_WIDTH, ARROW_FACE_COLUMN,
    {0x508E5A, 0xC0DBC4, 0xAFD2B4, 0xABCFB1, 0x9DC8A4, 0x94C29B, 0x8CBE94, 0x83B98B, 0x7AB483,
     0x73B07D, 0x6CAC76, 0x66A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A}};
const DesignColumn kStopFill = {IDB_STOP_FILL, FILL_WIDTH, 0, {0xB12803, 0xFFD8D7, 0xFF8E78,
    0xFF8E78, 0xFE8B76, 0xFC8470, 0xFA7A67, 0xF76F5E, 0xF36253, 0xF05549, 0xED483D, 0xE83B32,
    0xE52D26, 0xE2211C, 0xDF1512, 0xDD0C0A, 0xFF8E8E, 0xB12803}};
const DesignColumn kStopCapFace = {IDB_STOP_LEFT, LEFT_CAP_WIDTH, CAP_FACE_COLUMN, {0xB12803,
    0xFFE3E3, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8A75, 0xFC836F, 0xF97967, 0xF66E5D,
    0xF46253, 0xF05547, 0xEC473C, 0xE83A30, 0xE52D25, 0xE2201B, 0xFF8E8E, 0xB12803}};
const DesignColumn kStopCapEdge = {IDB_STOP_LEFT, LEFT_CAP_WIDTH, 1, {0xBD4A2B, 0xB12803,
    0xFFE3E3, 0xFFE3E3, 0xFFD6D6, 0xFFC9C9, 0xFFBBBB, 0xFFACAC, 0xFF9E9E, 0xFF9493, 0xFF8E8E,
    0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xB12803, 0xB12803}};
const DesignColumn kStopArrowFace = {IDB_STOP_ARROW, ARROW_END_WIDTH, ARROW_FACE_COLUMN,
    {0xB12803, 0xFF8E8E, 0xFD8872, 0xFB7E6B, 0xF56958, 0xF25B4D, 0xEE4F42, 0xEA4137, 0xE6332B,
     0xE32720, 0xE01B17, 0xDE100D, 0xDB0706, 0xD90101, 0xD90000, 0xD90000, 0xFF8E8E, 0xB12803}};

const DesignColumn* const kDesignColumns[] = {&kStartFill, &kStartCapFace, &kStartCapEdge,
    &kStartArrowFace, &kStopFill, &kStopCapFace, &kStopCapEdge, &kStopArrowFace};

// One face of the button: the set that one record state paints.
struct Face {
    const DesignColumn& fill;
    const DesignColumn& capFace;
    const DesignColumn& arrowFace;
};
const Face kStartFace = {kStartFill, kStartCapFace, kStartArrowFace};
const Face kStopFace = {kStopFill, kStopCapFace, kStopArrowFace};

// The white triangle of both arrow ends, by row: its first and last column.
const int kTriangleFirstRow = 7;
const int kTriangleFirstColumn[] = {6, 7, 8, 9};
const int kTriangleLastColumn[] = {12, 11, 10, 9};
