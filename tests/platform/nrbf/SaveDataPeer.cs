// The .NET side of the save-file interop tests: reads a SaveData file with BinaryFormatter and checks
// its fields against the expected values, or writes the expected values as a SaveData file.
//
//   mono SaveDataPeer.exe <verb> <file> <originalLevel> <fakeLevel> <sources> <isAudioEnabled>
//                                    <isHapticEnabled> <tutorials>
//   mono SaveDataPeer.exe show <file>      prints the fields of a SaveData file on one line
//
// Verbs: read; write (the formatter's default settings); write-types-when-needed and write-xsd-string
// (the formatter's other type formats); write-twice (the record, then a fresh record, in one file);
// write-string (a string instead of the record).
//
// Arrays are "null", "[]" or "[a,b,...]"; booleans are 0 or 1; floats use the invariant culture.
// Exit code 0: done and equal; 1: the file holds other values; 2: an error (printed); 64: bad usage.

using System;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;

namespace Template
{
    [Serializable]
    public class SaveData
    {
        public int originalLevel;
        public int fakeLevel;
        public float[] sources;
        public bool isAudioEnabled;
        public bool isHapticEnabled;
        public bool[] tutorials;
    }
}

// Maps the game's record type, named with the game's library, to this program's class, both ways.
sealed class GameLibraryBinder : SerializationBinder
{
    public const string LIBRARY = "Toybelt, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    public const string TYPE = "Template.SaveData";

    public override Type BindToType(string assemblyName, string typeName)
    {
        if (assemblyName == LIBRARY && typeName == TYPE) return typeof(Template.SaveData);
        throw new SerializationException("unexpected type '" + typeName + "' in '" + assemblyName + "'");
    }

    public override void BindToName(Type serializedType, out string assemblyName, out string typeName)
    {
        if (serializedType != typeof(Template.SaveData))
            throw new SerializationException("unexpected type " + serializedType);
        assemblyName = LIBRARY;
        typeName = TYPE;
    }
}

static class Peer
{
    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "show")
        {
            try
            {
                var reader = new BinaryFormatter { Binder = new GameLibraryBinder() };
                object shown;
                using (var stream = File.OpenRead(args[1])) shown = reader.Deserialize(stream);
                var record = shown as Template.SaveData;
                if (record == null)
                {
                    Console.WriteLine("read an object of type " + shown.GetType());
                    return 1;
                }
                Console.WriteLine(Describe(record));
                return 0;
            }
            catch (Exception e)
            {
                Console.WriteLine(e.ToString());
                return 2;
            }
        }
        string[] verbs = { "read", "write", "write-types-when-needed", "write-xsd-string", "write-twice",
                           "write-string" };
        if (args.Length != 8 || Array.IndexOf(verbs, args[0]) < 0)
        {
            Console.Error.WriteLine("usage: SaveDataPeer.exe " + string.Join("|", verbs) +
                                    " <file> <originalLevel> <fakeLevel> " +
                                    "<sources> <isAudioEnabled> <isHapticEnabled> <tutorials>, or show <file>");
            return 64;
        }
        try
        {
            var expected = new Template.SaveData
            {
                originalLevel = int.Parse(args[2], CultureInfo.InvariantCulture),
                fakeLevel = int.Parse(args[3], CultureInfo.InvariantCulture),
                sources = ParseArray(args[4], s => float.Parse(s, CultureInfo.InvariantCulture)),
                isAudioEnabled = ParseBool(args[5]),
                isHapticEnabled = ParseBool(args[6]),
                tutorials = ParseArray(args[7], ParseBool),
            };
            var formatter = new BinaryFormatter { Binder = new GameLibraryBinder() };
            if (args[0] != "read")
            {
                if (args[0] == "write-types-when-needed") formatter.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
                if (args[0] == "write-xsd-string") formatter.TypeFormat = FormatterTypeStyle.XsdString;
                using (var stream = File.Create(args[1]))
                {
                    if (args[0] == "write-string")
                        new BinaryFormatter().Serialize(stream, "not a record");
                    else
                        formatter.Serialize(stream, expected);
                    if (args[0] == "write-twice") formatter.Serialize(stream, new Template.SaveData());
                }
                using (var stream = File.OpenRead(args[1]))
                {
                    // .NET itself reads what it wrote: the first object of the file.
                    object back = formatter.Deserialize(stream);
                    if (args[0] != "write-string" && !Same((Template.SaveData)back, expected))
                    {
                        Console.WriteLine(".NET reads back " + Describe((Template.SaveData)back));
                        return 1;
                    }
                }
                Console.WriteLine("wrote " + Describe(expected) + " (" + args[0] + ")");
                return 0;
            }

            object read;
            using (var stream = File.OpenRead(args[1])) read = formatter.Deserialize(stream);
            var data = read as Template.SaveData;
            if (data == null)
            {
                Console.WriteLine("read an object of type " + read.GetType());
                return 1;
            }
            Console.WriteLine("read  " + Describe(data));
            if (!Same(data, expected))
            {
                Console.WriteLine("want  " + Describe(expected));
                return 1;
            }
            return 0;
        }
        catch (Exception e)
        {
            Console.WriteLine(e.ToString());
            return 2;
        }
    }

    static bool ParseBool(string text)
    {
        if (text == "0") return false;
        if (text == "1") return true;
        throw new FormatException("not 0 or 1: " + text);
    }

    static T[] ParseArray<T>(string text, Func<string, T> parse)
    {
        if (text == "null") return null;
        if (!text.StartsWith("[") || !text.EndsWith("]")) throw new FormatException("not an array: " + text);
        string inner = text.Substring(1, text.Length - 2);
        if (inner.Length == 0) return new T[0];
        return inner.Split(',').Select(parse).ToArray();
    }

    static bool Same(Template.SaveData a, Template.SaveData b)
    {
        return a.originalLevel == b.originalLevel && a.fakeLevel == b.fakeLevel &&
               SameArray(a.sources, b.sources, (x, y) => BitConverter.ToInt32(BitConverter.GetBytes(x), 0) ==
                                                         BitConverter.ToInt32(BitConverter.GetBytes(y), 0)) &&
               a.isAudioEnabled == b.isAudioEnabled && a.isHapticEnabled == b.isHapticEnabled &&
               SameArray(a.tutorials, b.tutorials, (x, y) => x == y);
    }

    static bool SameArray<T>(T[] a, T[] b, Func<T, T, bool> equal)
    {
        if (a == null || b == null) return a == b;
        return a.Length == b.Length && a.Zip(b, equal).All(same => same);
    }

    static string Describe(Template.SaveData d)
    {
        return "originalLevel=" + d.originalLevel + " fakeLevel=" + d.fakeLevel +
               " sources=" + DescribeArray(d.sources, x => x.ToString("R", CultureInfo.InvariantCulture)) +
               " isAudioEnabled=" + d.isAudioEnabled + " isHapticEnabled=" + d.isHapticEnabled +
               " tutorials=" + DescribeArray(d.tutorials, x => x ? "1" : "0");
    }

    static string DescribeArray<T>(T[] values, Func<T, string> show)
    {
        return values == null ? "null" : "[" + string.Join(",", values.Select(show)) + "]";
    }
}
